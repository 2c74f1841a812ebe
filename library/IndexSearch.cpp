#include "library/IndexSearch.h"

#include "library/ArticleRows.h"
#include "library/SearchSnippet.h"
#include "library/SearchTokenizer.h"

namespace brevora {

namespace {

// A match in the title ranks above one in the tags, above one in the summary or site, above one in the page
// text only, however often the text repeats it; within each of those, by relevance.
QString rankOf()
{
    return SearchTokenizer::rankFunctionName + QStringLiteral("(articleText)");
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

} // namespace

Result<std::vector<SearchHit>> IndexSearch::run(SqliteConnection &db, const SearchQuery &query, int limit,
                                                ArticleRows &library)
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
    // The ranking reads the index and the entries alone (a row no entry names was left behind by a change):
    // what is shown (title, snippet) is read from the library for the articles chosen, not for every match
    // before the sort. Without words to rank by, the newest articles come first. Without narrowing, the
    // entries are read only for the best rows, a few more than asked for in case some were left behind.
    const bool narrowed =
        !query.sites.isEmpty() || !query.tags.isEmpty() || !query.categories.isEmpty() || query.favoritesOnly;
    const QString where = conditions.join(QStringLiteral(" AND "));
    QString sql;
    if (required && !narrowed) {
        sql = QStringLiteral(
                  "SELECT e.url FROM (SELECT rowid AS id, %1 AS rank FROM articleText WHERE %2 "
                  "ORDER BY rank LIMIT ?%3) best LEFT JOIN entries e ON e.id = best.id ORDER BY best.rank")
                  .arg(rankOf(), where)
                  .arg(values.size() + 1);
    } else if (required) {
        sql = QStringLiteral("SELECT e.url FROM articleText JOIN entries e ON e.id = articleText.rowid "
                             "WHERE %1 ORDER BY %2 LIMIT %3")
                  .arg(where, rankOf())
                  .arg(limit);
    } else {
        sql = QStringLiteral("SELECT e.url FROM entries e WHERE %1 ORDER BY e.position DESC LIMIT %2")
                  .arg(where)
                  .arg(limit);
    }
    Result<SqliteStatement> statement = db.prepare(sql);
    if (!statement) {
        return statement.error();
    }
    QStringList urls;
    for (qint64 pool = qint64(limit) + limit / 2 + 16;; pool *= 8) {
        statement.value().reset();
        for (qsizetype i = 0; i < values.size(); ++i) {
            statement.value().bind(int(i + 1), values.at(i));
        }
        if (required && !narrowed) {
            statement.value().bind(int(values.size() + 1), pool);
        }
        urls.clear();
        qint64 ranked = 0;
        for (;;) {
            Result<bool> row = statement.value().step();
            if (!row) {
                return row.error();
            }
            if (!row.value()) {
                break;
            }
            // A row left behind has no entry.
            ++ranked;
            if (!statement.value().isNull(0)) {
                urls.append(statement.value().text(0));
            }
        }
        if (!required || narrowed || urls.size() >= limit || ranked < pool) {
            break;
        }
    }
    while (urls.size() > limit) {
        urls.removeLast();
    }
    std::optional<SearchSnippet> snippet;
    if (required) {
        Result<SearchSnippet> made = SearchSnippet::forQuery(db.handle(), query);
        if (!made) {
            return made.error();
        }
        snippet = std::move(made).value();
    }
    for (const QString &url : urls) {
        Result<std::optional<Article>> article = library.liveRow(url);
        if (!article) {
            return article.error();
        }
        // Deleted from the library by another program since the index last heard of it.
        if (!article.value()) {
            continue;
        }
        SearchHit hit;
        hit.url = url;
        hit.title = article.value()->title;
        if (snippet) {
            if (Status<> filled = snippet->fill(hit, *article.value()); !filled) {
                return filled.error();
            }
        } else {
            hit.snippet = opening(article.value()->summary);
        }
        hits.push_back(std::move(hit));
    }
    return hits;
}

} // namespace brevora
