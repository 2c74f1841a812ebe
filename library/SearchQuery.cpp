#include "library/SearchQuery.h"

#include "library/SearchTokenizer.h"

namespace brevora {

namespace {

// One piece of the typed text: a word or a quoted phrase, with the marks around it.
struct Piece
{
    QString text;
    // Whether it begins with its quote: "site:x" in quotes is the words, not the narrowing.
    bool startsQuoted = false;
    bool excluded = false;
    bool isPrefix = false;
};

std::vector<Piece> split(QString typed)
{
    // A control character separates words like a space; a NUL kept inside a word would end the match
    // expression there.
    for (QChar &character : typed) {
        if (character.category() == QChar::Other_Control) {
            character = QLatin1Char(' ');
        }
    }
    std::vector<Piece> pieces;
    qsizetype at = 0;
    const qsizetype size = typed.size();
    while (at < size) {
        if (typed.at(at).isSpace()) {
            ++at;
            continue;
        }
        Piece piece;
        if (typed.at(at) == QLatin1Char('-') && at + 1 < size && !typed.at(at + 1).isSpace()) {
            piece.excluded = true;
            ++at;
        }
        // A word runs to the next space; a quote inside it (tag:"two words") opens a part that runs to the
        // closing quote, spaces and all. A quote never closed runs to the end.
        bool inQuotes = false;
        piece.startsQuoted = at < size && typed.at(at) == QLatin1Char('"');
        while (at < size && (inQuotes || !typed.at(at).isSpace())) {
            if (typed.at(at) == QLatin1Char('"')) {
                inQuotes = !inQuotes;
            } else {
                piece.text.append(typed.at(at));
            }
            ++at;
        }
        while (piece.text.endsWith(QLatin1Char('*'))) {
            piece.text.chop(1);
            piece.isPrefix = true;
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

// Whether the text holds anything the index keeps as a word; the rest is punctuation, which no word matches.
bool hasWord(const QString &text)
{
    for (const QChar character : text) {
        if (character.isLetterOrNumber() || character.category() == QChar::Other_PrivateUse) {
            return true;
        }
    }
    return false;
}

bool isLonePairedCharacter(const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    return characters.size() == 1 && SearchTokenizer::isPairedScript(char32_t(characters.first()));
}

// The narrowing a word asks for, when it is one: "site:", "tag:" or "category:" with a value, or
// "is:favorite".
bool narrow(SearchQuery &query, const Piece &piece)
{
    if (piece.excluded || piece.isPrefix) {
        return false;
    }
    const qsizetype colon = piece.text.indexOf(QLatin1Char(':'));
    if (colon <= 0) {
        return false;
    }
    const QString key = piece.text.left(colon).toLower();
    const QString value = piece.text.mid(colon + 1).trimmed().toLower();
    if (value.isEmpty()) {
        return false;
    }
    if (key == QLatin1String("site")) {
        query.sites.append(value.startsWith(QLatin1String("www.")) ? value.mid(4) : value);
    } else if (key == QLatin1String("tag")) {
        query.tags.append(value);
    } else if (key == QLatin1String("category")) {
        query.categories.append(value);
    } else if (key == QLatin1String("is") &&
               (value == QLatin1String("favorite") || value == QLatin1String("favourite"))) {
        query.favoritesOnly = true;
    } else {
        return false;
    }
    return true;
}

QString quoted(const SearchQuery::Term &term)
{
    QString text = term.text;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"') +
           (term.isPrefix ? QLatin1String(" *") : QLatin1String());
}

std::optional<QString> joined(const std::vector<SearchQuery::Term> &terms, const QString &separator)
{
    if (terms.empty()) {
        return std::nullopt;
    }
    QStringList parts;
    for (const SearchQuery::Term &term : terms) {
        parts.append(quoted(term));
    }
    return parts.join(separator);
}

} // namespace

SearchQuery SearchQuery::parse(const QString &typed)
{
    SearchQuery query;
    for (const Piece &piece : split(typed)) {
        if (!piece.startsQuoted && narrow(query, piece)) {
            continue;
        }
        if (!hasWord(piece.text)) {
            continue;
        }
        // A single Chinese or Japanese character is found at the start of the two-character pieces it
        // stands in.
        Term term{piece.text, piece.isPrefix || isLonePairedCharacter(piece.text)};
        (piece.excluded ? query.excluded : query.required).push_back(std::move(term));
    }
    return query;
}

bool SearchQuery::isEmpty() const
{
    return required.empty() && excluded.empty() && sites.isEmpty() && tags.isEmpty() &&
           categories.isEmpty() && !favoritesOnly;
}

std::optional<QString> SearchQuery::requiredExpression() const
{
    return joined(required, QStringLiteral(" AND "));
}

std::optional<QString> SearchQuery::anyRequiredExpression() const
{
    return joined(required, QStringLiteral(" OR "));
}

std::optional<QString> SearchQuery::excludedExpression() const
{
    return joined(excluded, QStringLiteral(" OR "));
}

} // namespace brevora
