/*
 * Builds the reference groupings by walking articleKeys and looking up each article with
 * findArticle, once per grouping. The groups are kept in tsl::ordered_map, so they come out in the
 * order of first appearance. listing() converts the store's own ArticleGrouping into the same
 * Listing form, so the two can be compared with ==. describe() turns a listing into text for
 * failure messages.
 */
#include "NaiveGroupings.h"

#include "library/Taxonomy.h"

#include <QUrl>

namespace brevora::test {

namespace {

ListedArticle listed(const Article &article)
{
    // Copies only the fields that are compared, in the order the ListedArticle fields are
    // declared.
    return {article.url,         article.host, article.title,     article.category,
            article.subcategory, article.tags, article.isFavorite};
}

using Naive = tsl::ordered_map<QString, QList<ListedArticle>, QStringStdHash>;

void appendUnder(Naive &grouping, const QString &name, const ListedArticle &article)
{
    // operator[] creates a group the first time its name is used, which fixes the group's
    // position.
    grouping[name].append(article);
}

Listing toListing(const Naive &grouping)
{
    Listing result;
    for (const auto &[name, articles] : grouping) {
        result.append({name, articles});
    }
    return result;
}

} // namespace

NaiveGroupings naiveGroupings(ArticleCache &cache)
{
    Naive bySite;
    Naive byCategory;
    Naive byTag;
    for (const QString &url : cache.articleKeys()) {
        const QUrl parsed(url, QUrl::StrictMode);
        // Addresses that fail strict parsing or have no host are left out of the site grouping
        // only.
        if (!parsed.isValid() || parsed.host().isEmpty()) {
            continue;
        }
        if (const std::optional<Article> article = cache.findArticle(url)) {
            // The site group is named by the host parsed from the address, not by the article's
            // host field.
            appendUnder(bySite, parsed.host(), listed(*article));
        }
    }
    // Every taxonomy category gets a group first, in taxonomy order, even when it is empty. Other
    // category names follow in the order they are first seen.
    for (const QString &name : categoryList()) {
        byCategory[name];
    }
    for (const QString &url : cache.articleKeys()) {
        const std::optional<Article> article = cache.findArticle(url);
        if (article && !article->category.isEmpty()) {
            appendUnder(byCategory, article->category, listed(*article));
        }
    }
    for (const QString &url : cache.articleKeys()) {
        if (const std::optional<Article> article = cache.findArticle(url)) {
            for (const QString &tag : article->tags) {
                // If an article lists the same tag twice, it appears twice under that tag.
                appendUnder(byTag, tag, listed(*article));
            }
        }
    }
    return {toListing(bySite), toListing(byCategory), toListing(byTag)};
}

Listing listing(const ArticleGrouping &grouping)
{
    Listing result;
    for (const auto &[name, articles] : grouping) {
        QList<ListedArticle> listedArticles;
        for (const ArticleEntryRef &entry : articles) {
            listedArticles.append({entry->url, entry->host, entry->title, entry->category, entry->subcategory,
                                   entry->tags, entry->isFavorite});
        }
        result.append({name, listedArticles});
    }
    return result;
}

std::string describe(const Listing &listing)
{
    QString text;
    for (const auto &[name, articles] : listing) {
        text += name + QStringLiteral(":");
        for (const ListedArticle &article : articles) {
            // Only addresses are written out, which keeps the message short.
            text += u' ' + article.url;
        }
        text += u'\n';
    }
    return text.toStdString();
}

} // namespace brevora::test
