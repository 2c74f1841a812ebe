#include "library/SearchTokenizer.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace brevora {

const QString SearchTokenizer::tokenizerName = QStringLiteral("brevora");
const QString SearchTokenizer::rankFunctionName = QStringLiteral("brevora_rank");

namespace {

// The decoded character at bytes[at] and the length of its encoding. Bytes that are not valid UTF-8 count
// as one character each, outside every paired script, so they go to unicode61 like any other text.
struct Decoded
{
    char32_t character;
    int length;
};

Decoded decode(const unsigned char *bytes, int at, int size)
{
    const unsigned char lead = bytes[at];
    int length = 1;
    char32_t character = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        character = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        character = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        character = lead & 0x1F;
    } else {
        return {lead, 1};
    }
    if (at + length > size) {
        return {0xFFFD, 1};
    }
    for (int i = 1; i < length; ++i) {
        if ((bytes[at + i] & 0xC0) != 0x80) {
            return {0xFFFD, 1};
        }
        character = (character << 6) | (bytes[at + i] & 0x3F);
    }
    return {character, length};
}

struct Splitter
{
    fts5_tokenizer words = {};
    Fts5Tokenizer *wordsInstance = nullptr;
};

struct Shifted
{
    void *context;
    int (*emitToken)(void *, int, const char *, int, int, int);
    int offset;
};

int emitShifted(void *context, int flags, const char *token, int length, int start, int end)
{
    auto *shifted = static_cast<Shifted *>(context);
    return shifted->emitToken(shifted->context, flags, token, length, start + shifted->offset,
                              end + shifted->offset);
}

int create(void *api, const char **, int, Fts5Tokenizer **out)
{
    auto *fts5 = static_cast<fts5_api *>(api);
    auto splitter = std::make_unique<Splitter>();
    void *wordsContext = nullptr;
    int code = fts5->xFindTokenizer(fts5, "unicode61", &wordsContext, &splitter->words);
    if (code != SQLITE_OK) {
        return code;
    }
    const char *options[] = {"remove_diacritics", "2"};
    code = splitter->words.xCreate(wordsContext, options, 2, &splitter->wordsInstance);
    if (code != SQLITE_OK) {
        return code;
    }
    *out = reinterpret_cast<Fts5Tokenizer *>(splitter.release());
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer *tokenizer)
{
    auto *splitter = reinterpret_cast<Splitter *>(tokenizer);
    splitter->words.xDelete(splitter->wordsInstance);
    delete splitter;
}

int tokenize(Fts5Tokenizer *tokenizer, void *context, int flags, const char *text, int size,
             int (*emitToken)(void *, int, const char *, int, int, int))
{
    auto *splitter = reinterpret_cast<Splitter *>(tokenizer);
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    const auto splitWords = [&](int from, int to) {
        if (from >= to) {
            return SQLITE_OK;
        }
        Shifted shifted{context, emitToken, from};
        return splitter->words.xTokenize(splitter->wordsInstance, &shifted, flags, text + from, to - from,
                                         emitShifted);
    };
    int plainStart = 0;
    int at = 0;
    while (at < size) {
        // Every paired character's encoding starts with a byte of 0xE3 or more: the rest is passed over a
        // byte at a time without decoding.
        if (bytes[at] < 0xE3) {
            ++at;
            continue;
        }
        const Decoded first = decode(bytes, at, size);
        if (!SearchTokenizer::isPairedScript(first.character)) {
            at += first.length;
            continue;
        }
        if (const int code = splitWords(plainStart, at); code != SQLITE_OK) {
            return code;
        }
        // A run of paired script: each character with the next, or alone when the run is one character.
        int previous = at;
        int current = at + first.length;
        bool paired = false;
        while (current < size) {
            const Decoded next = decode(bytes, current, size);
            if (!SearchTokenizer::isPairedScript(next.character)) {
                break;
            }
            const int end = current + next.length;
            if (const int code = emitToken(context, 0, text + previous, end - previous, previous, end);
                code != SQLITE_OK) {
                return code;
            }
            paired = true;
            previous = current;
            current = end;
        }
        if (!paired) {
            if (const int code = emitToken(context, 0, text + at, current - at, at, current);
                code != SQLITE_OK) {
                return code;
            }
        }
        at = current;
        plainStart = current;
    }
    return splitWords(plainStart, size);
}

// The index's columns in order: title, tags, summary, body, site.
constexpr int tierOfColumn[] = {0, 1, 2, 3, 2};
constexpr double weightOfColumn[] = {8.0, 4.0, 2.0, 1.0, 2.0};
constexpr int noTier = 3;
constexpr int columnCount = int(std::size(tierOfColumn));
// Far above any relevance a row can reach, so that the tier decides first.
constexpr double tierStep = 1e6;

// The rank of a matching row, lower first: its tier times tierStep, less its relevance. The relevance is the
// sum over the query's phrases and the columns of the row's tier of the column's weight times a count of the
// phrase's occurrences there that grows ever slower, so that a page repeating a word does not outweigh one
// that names it where it counts. Only the columns of the tier count, so that the best rows of a tier are
// known from those columns alone (a search reads them from a smaller table). One pass over the row's matches,
// without the lengths of the columns or the number of rows holding each phrase, which would each be another
// read for every row. A table holding only some of the columns names them, in its own order, as the digits of
// the function's second argument.
void matchRank(const Fts5ExtensionApi *api, Fts5Context *context, sqlite3_context *result, int arguments,
               sqlite3_value **values)
{
    int columnOf[columnCount] = {0, 1, 2, 3, 4};
    if (arguments > 0) {
        const auto *digits = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
        for (int i = 0;
             digits != nullptr && i < columnCount && digits[i] >= '0' && digits[i] < '0' + columnCount; ++i) {
            columnOf[i] = digits[i] - '0';
        }
    }
    int instances = 0;
    const int phrases = api->xPhraseCount(context);
    if (api->xInstCount(context, &instances) != SQLITE_OK || phrases <= 0) {
        sqlite3_result_double(result, noTier * tierStep);
        return;
    }
    constexpr int countedPhrases = 16;
    const int counted = std::min(phrases, countedPhrases);
    int counts[countedPhrases][columnCount] = {};
    int tier = noTier;
    for (int i = 0; i < instances; ++i) {
        int phrase = 0;
        int column = 0;
        int offset = 0;
        if (api->xInst(context, i, &phrase, &column, &offset) != SQLITE_OK || column < 0 ||
            column >= columnCount) {
            continue;
        }
        column = columnOf[column];
        tier = std::min(tier, tierOfColumn[column]);
        ++counts[std::min(phrase, counted - 1)][column];
    }
    double relevance = 0;
    for (int phrase = 0; phrase < counted; ++phrase) {
        for (int column = 0; column < columnCount; ++column) {
            if (const double count = counts[phrase][column]; count > 0 && tierOfColumn[column] == tier) {
                relevance += weightOfColumn[column] * count / (count + 1.2);
            }
        }
    }
    sqlite3_result_double(result, tier * tierStep - relevance);
}

fts5_api *fts5Of(sqlite3 *db)
{
    fts5_api *api = nullptr;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK) {
        return nullptr;
    }
    sqlite3_bind_pointer(statement, 1, static_cast<void *>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

int toSink(void *context, int, const char *token, int length, int start, int end)
{
    (*static_cast<const SearchTokenizer::Splitter::Sink *>(context))(QByteArrayView(token, length), start,
                                                                     end);
    return SQLITE_OK;
}

} // namespace

struct SearchTokenizer::Splitter::Instance
{
    fts5_tokenizer methods = {};
    Fts5Tokenizer *tokenizer = nullptr;
};

SearchTokenizer::Splitter::Splitter(std::unique_ptr<Instance> instance) : m_instance(std::move(instance)) {}

SearchTokenizer::Splitter::~Splitter()
{
    m_instance->methods.xDelete(m_instance->tokenizer);
}

Result<std::unique_ptr<SearchTokenizer::Splitter>> SearchTokenizer::Splitter::on(sqlite3 *db)
{
    fts5_api *api = fts5Of(db);
    if (api == nullptr) {
        return Error{QStringLiteral("this SQLite has no full-text search (FTS5)")};
    }
    auto instance = std::make_unique<Instance>();
    void *context = nullptr;
    const QByteArray name = tokenizerName.toUtf8();
    if (api->xFindTokenizer(api, name.constData(), &context, &instance->methods) != SQLITE_OK) {
        return Error{QStringLiteral("the word splitter is not registered")};
    }
    if (const int code = instance->methods.xCreate(context, nullptr, 0, &instance->tokenizer);
        code != SQLITE_OK) {
        return Error{QStringLiteral("the word splitter cannot be made (code %1)").arg(code)};
    }
    return std::unique_ptr<Splitter>(new Splitter(std::move(instance)));
}

Status<> SearchTokenizer::Splitter::split(QByteArrayView utf8, const Sink &sink) const
{
    const int code =
        m_instance->methods.xTokenize(m_instance->tokenizer, const_cast<Sink *>(&sink),
                                      FTS5_TOKENIZE_DOCUMENT, utf8.data(), int(utf8.size()), toSink);
    if (code != SQLITE_OK) {
        return Error{QStringLiteral("the text cannot be split into words (code %1)").arg(code)};
    }
    return Done{};
}

bool SearchTokenizer::isPairedScript(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF)       // hiragana, katakana
           || (c >= 0x31F0 && c <= 0x31FF)    // katakana phonetic extensions
           || (c >= 0x3400 && c <= 0x4DBF)    // Han extension A
           || (c >= 0x4E00 && c <= 0x9FFF)    // Han
           || (c >= 0xF900 && c <= 0xFAFF)    // Han compatibility
           || (c >= 0xFF66 && c <= 0xFF9F)    // half-width katakana
           || (c >= 0x20000 && c <= 0x3134F); // Han extensions B to G
}

Status<> SearchTokenizer::registerOn(sqlite3 *db)
{
    fts5_api *api = fts5Of(db);
    if (api == nullptr) {
        return Error{QStringLiteral("this SQLite has no full-text search (FTS5)")};
    }
    static fts5_tokenizer methods = {create, destroy, tokenize};
    const int code = api->xCreateTokenizer(api, tokenizerName.toUtf8().constData(), api, &methods, nullptr);
    if (code != SQLITE_OK) {
        return Error{QStringLiteral("the word splitter cannot be registered (code %1)").arg(code)};
    }
    const int ranked =
        api->xCreateFunction(api, rankFunctionName.toUtf8().constData(), nullptr, matchRank, nullptr);
    if (ranked != SQLITE_OK) {
        return Error{QStringLiteral("the ranking function cannot be registered (code %1)").arg(ranked)};
    }
    return Done{};
}

} // namespace brevora
