// Arbitrary bytes as a typed search and as an article's text: the parser never fails, every expression it
// makes is one the index accepts, and the word splitter takes any bytes, valid UTF-8 or not.
#include "library/IndexSearch.h"
#include "library/SearchQuery.h"
#include "library/SearchTokenizer.h"
#include "library/SqliteConnection.h"

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace brevora;

namespace {

SqliteConnection &index()
{
    static std::shared_ptr<SqliteConnection> db = [] {
        Result<std::shared_ptr<SqliteConnection>> opened = SqliteConnection::open(QStringLiteral(":memory:"));
        if (!opened || !SearchTokenizer::registerOn(opened.value()->handle()) ||
            !opened.value()->execute(QStringLiteral("CREATE VIRTUAL TABLE t USING fts5(title, tags, summary, "
                                                    "body, site, tokenize = 'brevora')")) ||
            !opened.value()->execute(QStringLiteral("INSERT INTO t VALUES ('Ein Tag in Zürich', 'travel', "
                                                    "'Résumé', '東京オリンピック 暗号化', 'x.ch')"))) {
            std::abort();
        }
        return std::move(opened).value();
    }();
    return *db;
}

void expectAccepted(const QString &expression)
{
    // Every row, so that the ranking and the snippet run on each match.
    Result<SqliteStatement> statement = index().prepare(QStringLiteral(
        "SELECT brevora_rank(t), brevora_rank(t, '01234'), snippet(t, -1, '[', ']', '...', 8) FROM t "
        "WHERE t MATCH ?1"));
    if (!statement) {
        std::abort();
    }
    statement.value().bind(1, expression);
    for (;;) {
        const Result<bool> row = statement.value().step();
        if (!row) {
            std::fprintf(stderr, "rejected: %s: %s\n", qPrintable(expression),
                         qPrintable(row.error().description));
            std::abort();
        }
        if (!row.value()) {
            return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const SearchQuery query = SearchQuery::parse(typed);
    for (const auto *terms : {&query.required, &query.excluded}) {
        for (const SearchQuery::Term &term : *terms) {
            if (term.text.isEmpty() || term.text.contains(QLatin1Char('"'))) {
                std::abort();
            }
        }
    }
    // Each expression a search hands the index: the words alone and in the places searched one by one.
    const QStringList expressions = IndexSearch::matchExpressions(query);
    for (const QString &expression : expressions) {
        expectAccepted(expression);
    }

    // The bytes as a document, unchanged: the splitter meets broken UTF-8 here.
    sqlite3 *db = index().handle();
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO t (rowid, body) VALUES (2, ?1)", -1, &insert, nullptr) !=
        SQLITE_OK) {
        std::abort();
    }
    sqlite3_bind_text(insert, 1, reinterpret_cast<const char *>(data), int(size), SQLITE_STATIC);
    const int inserted = sqlite3_step(insert);
    sqlite3_finalize(insert);
    if (inserted != SQLITE_DONE) {
        std::abort();
    }
    for (const QString &expression : expressions) {
        expectAccepted(expression);
    }
    if (sqlite3_exec(db, "DELETE FROM t WHERE rowid = 2", nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::abort();
    }
    return 0;
}
