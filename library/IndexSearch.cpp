#include "library/IndexSearch.h"

#include "library/SearchTokenizer.h"

namespace brevora {

namespace {

// A match in the title ranks above one in the tags, above one in the summary or site, above one in the page
// text only, however often the text repeats it; within each of those, by relevance.
QString rankOrder()
{
    return SearchTokenizer::tierFunctionName +
           QStringLiteral("(articleText), bm25(articleText, 8.0, 4.0, 2.0, 1.0, 2.0)");
}

// The snippet as FTS5 gives it, with each match between the two marker characters.
void takeSnippet(SearchHit &hit, const QString &marked)
{
    hit.snippet.reserve(marked.size());
    qsizetype start = -1;
    for (const QChar character : marked) {
        if (character == QChar(0x02)) {
            start = hit.snippet.size();
        } else if (character == QChar(0x03)) {
            if (start >= 0) {
                hit.marks.push_back({start, hit.snippet.size() - start});
            }
            start = -1;
        } else {
            hit.snippet.append(character);
        }
    }
}

// The opening of a text, for a hit found by narrowing alone.
QString opening(const QString &text)
{
    constexpr qsizetype length = 160;
    QString simplified = text.left(length * 4).simplified();
    if (simplified.size() <= length) {
        return simplified;
    }
    return simplified.left(length).trimmed() + QChar(0x2026);
}

Result<QString> snippetOf(SqliteConnection &db, const QString &expression, qint64 id)
{
    Result<SqliteStatement> statement = db.prepare(
        QStringLiteral("SELECT snippet(articleText, -1, char(2), char(3), char(8230), 24) FROM articleText "
                       "WHERE articleText MATCH ?1 AND rowid = ?2"));
    if (!statement) {
        return statement.error();
    }
    statement.value().bind(1, expression).bind(2, id);
    Result<bool> row = statement.value().step();
    if (!row) {
        return row.error();
    }
    return row.value() ? statement.value().text(0) : QString();
}

} // namespace

Result<std::vector<SearchHit>> IndexSearch::run(SqliteConnection &db, const SearchQuery &query, int limit)
{
    std::vector<SearchHit> hits;
    if (query.isEmpty() || limit <= 0) {
        return hits;
    }
    const std::optional<QString> required = query.requiredExpression();
    const std::optional<QString> excluded = query.excludedExpression();
    QStringList conditions;
    QStringList values;
    const auto parameter = [&values](const QString &value) {
        values.append(value);
        return QStringLiteral("?%1").arg(values.size());
    };
    if (required) {
        conditions << QStringLiteral("articleText MATCH ") + parameter(*required);
    }
    if (excluded) {
        conditions
            << QStringLiteral(
                   "articleText.rowid NOT IN (SELECT rowid FROM articleText WHERE articleText MATCH %1)")
                   .arg(parameter(*excluded));
    }
    for (const QString &site : query.sites) {
        const QString p = parameter(site);
        conditions << QStringLiteral("(e.host = %1 OR substr(e.host, -length(%1) - 1) = '.' || %1)").arg(p);
    }
    for (const QString &tag : query.tags) {
        conditions << QStringLiteral("instr(e.tags, char(10) || %1 || char(10)) > 0").arg(parameter(tag));
    }
    for (const QString &category : query.categories) {
        conditions << QStringLiteral("(e.category = %1 OR e.subcategory = %1)").arg(parameter(category));
    }
    if (query.favoritesOnly) {
        conditions << QStringLiteral("e.favorite = 1");
    }
    // Without words to rank by, the newest articles come first. The snippets are made afterwards for the
    // articles shown only: in the ranking query they would be made for every match before the sort.
    const QString sql =
        QStringLiteral("SELECT e.id, e.url, articleText.title, articleText.summary FROM articleText "
                       "JOIN entries e ON e.id = articleText.rowid WHERE %1 ORDER BY %2 LIMIT %3")
            .arg(conditions.join(QStringLiteral(" AND ")),
                 required ? rankOrder() : QStringLiteral("e.id DESC"))
            .arg(limit);
    Result<SqliteStatement> statement = db.prepare(sql);
    if (!statement) {
        return statement.error();
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        statement.value().bind(int(i + 1), values.at(i));
    }
    std::vector<qint64> ids;
    for (;;) {
        Result<bool> row = statement.value().step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            break;
        }
        SearchHit hit;
        ids.push_back(statement.value().integer(0));
        hit.url = statement.value().text(1);
        hit.title = statement.value().text(2);
        if (!required) {
            hit.snippet = opening(statement.value().text(3));
        }
        hits.push_back(std::move(hit));
    }
    if (required) {
        for (size_t i = 0; i < hits.size(); ++i) {
            Result<QString> snippet = snippetOf(db, *required, ids.at(i));
            if (!snippet) {
                return snippet.error();
            }
            takeSnippet(hits.at(i), snippet.value());
        }
    }
    return hits;
}

} // namespace brevora
