/*
 * Builds and binds the UPDATE a save runs on one live row: the host is always set, and a column
 * only when its ArticleField flag is given. statement and bind walk the same columns table in the
 * same order, so the placeholder numbers line up. The host is parameter 1, each named field takes
 * the next number, and the address comes last.
 */
#include "library/ArticleRowUpdate.h"

#include "library/SqliteConnection.h"

namespace brevora {

namespace {

// Joins one flag to its column name and to a function that binds the article's value for that
// column.
struct Column
{
    ArticleField field;
    const char *name;
    void (*bind)(SqliteStatement &statement, int index, const Article &article);
};

// In the order of the table's columns.
constexpr Column columns[] = {
    {ArticleField::title, "title", [](SqliteStatement &s, int i, const Article &a) { s.bind(i, a.title); }},
    {ArticleField::article, "article",
     [](SqliteStatement &s, int i, const Article &a) { s.bind(i, a.article); }},
    {ArticleField::summary, "summary",
     [](SqliteStatement &s, int i, const Article &a) { s.bind(i, a.summary); }},
    {ArticleField::category, "category",
     [](SqliteStatement &s, int i, const Article &a) { s.bind(i, a.category); }},
    {ArticleField::subcategory, "subcategory",
     [](SqliteStatement &s, int i, const Article &a) { s.bind(i, a.subcategory); }},
    {ArticleField::tags, "tags",
     [](SqliteStatement &s, int i, const Article &a) { s.bind(i, joinTags(a.tags)); }},
    {ArticleField::isFavorite, "isFavorite",
     [](SqliteStatement &s, int i, const Article &a) { s.bind(i, qint64(a.isFavorite ? 1 : 0)); }},
};

} // namespace

QString ArticleRowUpdate::statement(ArticleFields fields)
{
    QString sql = QStringLiteral("UPDATE \"articles\" SET \"host\" = ?");
    // With fields = title | tags this yields SET "host" = ?, "title" = ?, "tags" = ?, so bind puts
    // the host at 1, the title at 2, the tags at 3 and the key at 4.
    for (const Column &column : columns) {
        if (fields.testFlag(column.field)) {
            sql += QStringLiteral(", \"") + QLatin1String(column.name) + QStringLiteral("\" = ?");
        }
    }
    // Deleted rows are never matched, so a run that changes nothing means the address has no live
    // row.
    return sql + QStringLiteral(" WHERE (\"url\" = ?) AND (\"isDeleted\" = 0)");
}

void ArticleRowUpdate::bind(SqliteStatement &statement, const QString &host, const Article &article,
                            ArticleFields fields, const QString &key)
{
    int index = 1;
    statement.bind(index++, host);
    for (const Column &column : columns) {
        if (fields.testFlag(column.field)) {
            column.bind(statement, index++, article);
        }
    }
    statement.bind(index, key);
}

} // namespace brevora
