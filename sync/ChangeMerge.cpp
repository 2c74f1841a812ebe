/*
 * Applies one incoming record to an article held in memory, checked against that article's
 * per-group clocks.
 */
#include "sync/ChangeMerge.h"

namespace brevora {

namespace {

bool newerThan(const Clock &clock, const std::optional<Clock> &other)
{
    // A group with no clock takes any record; otherwise only a strictly newer clock wins, so a
    // record seen twice is applied once.
    return !other || clock > *other;
}

void takeFiling(Article &article, const Article &from)
{
    article.category = from.category;
    article.subcategory = from.subcategory;
}

} // namespace

bool ChangeMerge::apply(StoredArticle &stored, bool &exists, GroupClocks &clocks, const ChangeRecord &record)
{
    std::optional<Clock> &own = clocks[size_t(record.group)];
    if (!newerThan(record.clock, own)) {
        return false;
    }
    own = record.clock;
    Article &article = stored.article;
    const Article &from = record.values.article;
    // A new article starts from empty fields and live; a deleted record later in the same pass can
    // still mark it deleted.
    if (!exists) {
        article = Article{};
        article.url = record.url;
        stored.isDeleted = false;
        exists = true;
    }
    switch (record.group) {
    case FieldGroup::content:
        article.host = from.host;
        article.title = from.title;
        article.article = from.article;
        article.summary = from.summary;
        article.tags = from.tags;
        article.modifiedDate = from.modifiedDate;
        // Content records carry a category too, but it replaces the shown one only when this read
        // is newer than the last re-filing; the filing case checks the reverse.
        if (newerThan(record.clock, clocks[size_t(FieldGroup::filing)])) {
            takeFiling(article, from);
        }
        break;
    case FieldGroup::filing:
        if (newerThan(record.clock, clocks[size_t(FieldGroup::content)])) {
            takeFiling(article, from);
        }
        break;
    case FieldGroup::favorite:
        article.isFavorite = from.isFavorite;
        break;
    case FieldGroup::deleted:
        stored.isDeleted = record.values.isDeleted;
        break;
    }
    return true;
}

} // namespace brevora
