/*
 * Gives whole-article reads one select list and one matching reader. list names ten columns, and
 * read takes them back from a row in the same order from offset first on, so a statement may
 * select other columns ahead of them. read splits the stored tags text and takes the date from
 * storedDate.
 */
#include "library/ArticleColumns.h"

#include "library/SqliteConnection.h"
#include "library/StoredDate.h"

namespace brevora {

QString ArticleColumns::list()
{
    return QStringLiteral(
        "\"url\", \"host\", \"title\", \"article\", \"summary\", \"category\", \"subcategory\", "
        "\"tags\", \"isFavorite\", \"modifiedDate\"");
}

Article ArticleColumns::read(const SqliteStatement &row, int first)
{
    Article article;
    article.url = row.text(first);
    article.host = row.text(first + 1);
    article.title = row.text(first + 2);
    article.article = row.text(first + 3);
    article.summary = row.text(first + 4);
    article.category = row.text(first + 5);
    article.subcategory = row.text(first + 6);
    article.tags = splitTags(row.text(first + 7));
    article.isFavorite = row.integer(first + 8) != 0;
    article.modifiedDate = storedDate(row, first + 9);
    return article;
}

} // namespace brevora
