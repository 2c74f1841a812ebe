#include "library/IndexSearch.h"

#include "library/ArticleRows.h"
#include "library/SearchSnippet.h"
#include "library/SearchTokenizer.h"

namespace brevora {

namespace {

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

// The values of a statement's parameters, each named where it is first used.
class Parameters
{
public:
    QString add(const QString &value)
    {
        m_values.append(value);
        return QStringLiteral("?%1").arg(m_values.size());
    }
    qsizetype size() const { return m_values.size(); }
    void bindTo(SqliteStatement &statement) const
    {
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            statement.bind(int(i + 1), m_values.at(i));
        }
    }

private:
    QStringList m_values;
};

// The place a row matched best, the first of title, tags, summary or site, page text: a search ranks by it
// first, then by how well the row matched there. The rows of one place are read from the smallest table
// that holds it, so that a word found in tens of thousands of pages costs only the reading of the titles
// when enough titles hold it.
struct Tier
{
    QString table;
    // The table's columns as the ranking numbers them (see SearchTokenizer).
    QString columns;
    // The match expression, of the expression that any required word matches or (with every) that all do.
    QString match;
    bool every = false;
    // The tables whose rows hold a better place, so are not of this tier.
    QStringList better;
};

const Tier tiers[] = {
    {QStringLiteral("titleText"), QStringLiteral("01"), QStringLiteral("{title} : (%1)"), false, {}},
    {QStringLiteral("titleText"),
     QStringLiteral("01"),
     QStringLiteral("{tags} : (%1) NOT {title} : (%1)"),
     false,
     {}},
    {QStringLiteral("summaryText"),
     QStringLiteral("24"),
     QStringLiteral("%1"),
     false,
     {QStringLiteral("titleText")}},
    {QStringLiteral("articleText"),
     QStringLiteral("01234"),
     QStringLiteral("{body} : (%1)"),
     true,
     {QStringLiteral("titleText"), QStringLiteral("summaryText")}},
};

// Every place at once, ranked alike (see SearchTokenizer's ranking).
const Tier wholeText = {
    QStringLiteral("articleText"), QStringLiteral("01234"), QStringLiteral("%1"), true, {}};

// The conditions on the entries (e) of what the query narrows to.
QStringList narrowing(const SearchQuery &query, Parameters &parameters)
{
    QStringList conditions;
    for (const QString &site : query.sites) {
        const QString p = parameters.add(site);
        conditions << QStringLiteral("(e.host = %1 OR substr(e.host, -length(%1) - 1) = '.' || %1)").arg(p);
    }
    for (const QString &tag : query.tags) {
        conditions
            << QStringLiteral("instr(e.tags, char(10) || %1 || char(10)) > 0").arg(parameters.add(tag));
    }
    for (const QString &category : query.categories) {
        conditions << QStringLiteral("(e.category = %1 OR e.subcategory = %1)").arg(parameters.add(category));
    }
    if (query.favoritesOnly) {
        conditions << QStringLiteral("e.favorite = 1");
    }
    return conditions;
}

QString excluding(const QString &row, const QString &parameter)
{
    return QStringLiteral("%1 NOT IN (SELECT rowid FROM articleText WHERE articleText MATCH %2)")
        .arg(row, parameter);
}

// Runs the ranking statement, binding the pool it reads when it has one, and appends the addresses it names
// to urls; whether it read fewer rows than the pool (so there are no more).
Result<bool> readRanked(SqliteStatement &statement, const Parameters &parameters, std::optional<qint64> pool,
                        QStringList &urls)
{
    statement.reset();
    parameters.bindTo(statement);
    if (pool) {
        statement.bind(int(parameters.size() + 1), *pool);
    }
    qint64 ranked = 0;
    for (;;) {
        Result<bool> row = statement.step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            break;
        }
        // A row left behind has no entry.
        ++ranked;
        if (!statement.isNull(0)) {
            urls.append(statement.text(0));
        }
    }
    return !pool || ranked < *pool;
}

// The addresses of the tier's rows that the query finds, best first, at most need of them.
Result<QStringList> rankTier(SqliteConnection &db, const SearchQuery &query, const Tier &tier, int need)
{
    Parameters parameters;
    const QString &table = tier.table;
    const QString row = table + QStringLiteral(".rowid");
    const QString any = *query.anyRequiredExpression();
    const QString all = *query.requiredExpression();
    QStringList conditions{table + QStringLiteral(" MATCH ") +
                           parameters.add(tier.match.arg(tier.every ? all : any))};
    const QStringList narrowed = narrowing(query, parameters);
    conditions += narrowed;
    // With narrowing, the tests below name the entry, so that they come after the narrowing's, which rule
    // out most rows more cheaply.
    const QString id = narrowed.isEmpty() ? row : QStringLiteral("e.id");
    if (!tier.better.isEmpty()) {
        const QString p = parameters.add(any);
        for (const QString &better : tier.better) {
            conditions
                << QStringLiteral("%1 NOT IN (SELECT rowid FROM %2 WHERE %2 MATCH %3)").arg(id, better, p);
        }
    }
    // A row matches only when every word is somewhere in it, not only in this tier's place (the page text's
    // tier asks for every word there).
    if (query.required.size() > 1 && table != QLatin1String("articleText")) {
        conditions << QStringLiteral("+%1 IN (SELECT rowid FROM articleText WHERE articleText MATCH %2)")
                          .arg(id, parameters.add(all));
    }
    if (const std::optional<QString> excluded = query.excludedExpression()) {
        conditions << excluding(id, parameters.add(*excluded));
    }
    const QString rank =
        QStringLiteral("%1(%2, '%3')").arg(SearchTokenizer::rankFunctionName, table, tier.columns);
    // The ranking reads the index and the entries alone: what is shown (title, snippet) is read from the
    // library for the articles chosen, not for every match before the sort. Without narrowing, the entries
    // are read only for the best rows, a few more than asked for in case some were left behind.
    QString sql;
    if (narrowed.isEmpty()) {
        sql = QStringLiteral("SELECT e.url FROM (SELECT %1 AS id, %2 AS rank FROM %3 WHERE %4 ORDER BY rank "
                             "LIMIT ?%5) best LEFT JOIN entries e ON e.id = best.id ORDER BY best.rank")
                  .arg(row, rank, table, conditions.join(QStringLiteral(" AND ")))
                  .arg(parameters.size() + 1);
    } else {
        sql = QStringLiteral("SELECT e.url FROM %1 JOIN entries e ON e.id = %2 WHERE %3 ORDER BY %4 LIMIT %5")
                  .arg(table, row, conditions.join(QStringLiteral(" AND ")), rank)
                  .arg(need);
    }
    Result<SqliteStatement> statement = db.prepare(sql);
    if (!statement) {
        return statement.error();
    }
    QStringList urls;
    if (!narrowed.isEmpty()) {
        if (Result<bool> read = readRanked(statement.value(), parameters, std::nullopt, urls); !read) {
            return read.error();
        }
        return urls;
    }
    for (qint64 pool = qint64(need) + need / 2 + 16;; pool *= 8) {
        urls.clear();
        Result<bool> exhausted = readRanked(statement.value(), parameters, pool, urls);
        if (!exhausted) {
            return exhausted.error();
        }
        if (exhausted.value() || urls.size() >= need) {
            break;
        }
    }
    while (urls.size() > need) {
        urls.removeLast();
    }
    return urls;
}

// Without words to rank by (narrowing or excluding only): the newest articles first.
Result<QStringList> newest(SqliteConnection &db, const SearchQuery &query, int limit)
{
    Parameters parameters;
    QStringList conditions = narrowing(query, parameters);
    if (const std::optional<QString> excluded = query.excludedExpression()) {
        conditions << excluding(QStringLiteral("e.id"), parameters.add(*excluded));
    }
    Result<SqliteStatement> statement =
        db.prepare(QStringLiteral("SELECT e.url FROM entries e WHERE %1 ORDER BY e.position DESC LIMIT %2")
                       .arg(conditions.join(QStringLiteral(" AND ")))
                       .arg(limit));
    if (!statement) {
        return statement.error();
    }
    QStringList urls;
    if (Result<bool> read = readRanked(statement.value(), parameters, std::nullopt, urls); !read) {
        return read.error();
    }
    return urls;
}

} // namespace

QStringList IndexSearch::matchExpressions(const SearchQuery &query)
{
    QStringList expressions;
    if (const std::optional<QString> any = query.anyRequiredExpression()) {
        const QString all = *query.requiredExpression();
        expressions << *any;
        for (const Tier &tier : tiers) {
            expressions << tier.match.arg(tier.every ? all : *any);
        }
        expressions << wholeText.match.arg(all);
    }
    if (const std::optional<QString> excluded = query.excludedExpression()) {
        expressions << *excluded;
    }
    return expressions;
}

Result<std::vector<SearchHit>> IndexSearch::run(SqliteConnection &db, const SearchQuery &query, int limit,
                                                ArticleRows &library)
{
    std::vector<SearchHit> hits;
    if (query.isEmpty() || limit <= 0) {
        return hits;
    }
    const bool required = !query.required.empty();
    QStringList urls;
    if (required) {
        // The tiers in order, each asked only for what the better ones left. The words to leave out are
        // looked for in the whole article, which each tier would read again: with them, one pass over the
        // whole table ranks the rows the same way.
        const std::vector<Tier> passes = query.excluded.empty()
                                             ? std::vector<Tier>(std::begin(tiers), std::end(tiers))
                                             : std::vector<Tier>{wholeText};
        for (const Tier &tier : passes) {
            Result<QStringList> found = rankTier(db, query, tier, limit - int(urls.size()));
            if (!found) {
                return found.error();
            }
            urls += found.value();
            if (urls.size() >= limit) {
                break;
            }
        }
    } else {
        Result<QStringList> found = newest(db, query, limit);
        if (!found) {
            return found.error();
        }
        urls = found.value();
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
