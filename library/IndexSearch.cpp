#include "library/IndexSearch.h"

#include "library/SearchTokenizer.h"

namespace brevora {

namespace {

// A match in the title ranks above one in the tags, above one in the summary or site, above one in the page
// text only, however often the text repeats it; within each of those, by relevance.
QString tierOf()
{
    return SearchTokenizer::tierFunctionName + QStringLiteral("(articleText)");
}

QString scoreOf()
{
    return QStringLiteral("bm25(articleText, 8.0, 4.0, 2.0, 1.0, 2.0)");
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
        conditions << QStringLiteral("%1 NOT IN (SELECT rowid FROM articleText WHERE articleText MATCH %2)")
                          .arg(required ? QStringLiteral("articleText.rowid") : QStringLiteral("e.id"),
                               parameter(*excluded));
    }
    const bool narrowed =
        !query.sites.isEmpty() || !query.tags.isEmpty() || !query.categories.isEmpty() || query.favoritesOnly;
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
    // The ranking reads the index alone, and the entries only to narrow: what is shown (address, title, the
    // summary's opening, the snippet) is read for the articles chosen, not for every match before the sort.
    // Without words to rank by, the newest articles come first.
    QString best;
    if (required) {
        best = QStringLiteral("SELECT articleText.rowid AS id, %1 AS tier, %2 AS score FROM articleText %3 "
                              "WHERE %4 ORDER BY tier, score LIMIT %5")
                   .arg(tierOf(), scoreOf(),
                        narrowed ? QStringLiteral("JOIN entries e ON e.id = articleText.rowid") : QString(),
                        conditions.join(QStringLiteral(" AND ")))
                   .arg(limit);
    } else {
        best = QStringLiteral("SELECT e.id AS id, 0 AS tier, -e.id AS score FROM entries e WHERE %1 "
                              "ORDER BY e.id DESC LIMIT %2")
                   .arg(conditions.join(QStringLiteral(" AND ")))
                   .arg(limit);
    }
    const QString sql =
        QStringLiteral("SELECT best.id, e.url, t.title, t.summary FROM (%1) best "
                       "JOIN entries e ON e.id = best.id JOIN articleText t ON t.rowid = best.id "
                       "ORDER BY best.tier, best.score")
            .arg(best);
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
