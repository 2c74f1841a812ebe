/*
 * Carries out the library commands on an ArticleCache: listing, showing a summary, deleting,
 * setting the favourite mark, moving to another category and syncing. A command that acts on one
 * article first resolves the typed address through liveArticleOrComplaint, which tries the address
 * as given and then in the library's stored form, and reports on standard error when nothing is
 * found. The command then acts on the stored article's own url, not on the typed address. Every
 * command answers 0 on success and 1 otherwise, with the reason on standard error.
 */
#include "cli/LibraryCommands.h"

#include "acquire/LinkService.h"
#include "cli/CliOutput.h"
#include "library/ArticleCache.h"
#include "library/Taxonomy.h"
#include "pipeline/ArticleRefiling.h"
#include "sync/LibrarySync.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brevora::cli {

namespace {

// Reads every key, then each article in key order. A read error on any one ends the whole list
// with that error, and a key whose read answers no article is left out.
Result<QList<Article>> liveArticles(ArticleCache &store)
{
    const Result<QStringList> keys = store.readArticleKeys();
    if (!keys) {
        return keys.error();
    }
    QList<Article> articles;
    for (const QString &key : keys.value()) {
        Result<std::optional<Article>> article = store.readArticle(key);
        if (!article) {
            return article.error();
        }
        if (article.value()) {
            articles.append(std::move(*article.value()));
        }
    }
    return articles;
}

// The article at the address as given, or as the library keeps it: percent-encoded and without a user name
// or password, the way it was added.
Result<std::optional<Article>> storedArticle(ArticleCache &store, const QString &address)
{
    Result<std::optional<Article>> article = store.readArticle(address);
    // The typed address answers directly when the read failed or found an article; only an empty
    // answer goes on to try the stored form.
    if (!article || article.value()) {
        return article;
    }
    // An address that LinkService does not accept has no stored form, so the first empty answer
    // stands.
    if (const std::optional<QString> encoded = LinkService::acceptedLink(address)) {
        return store.readArticle(LinkService::withoutUserInfo(*encoded));
    }
    return article;
}

// A field on one line: tabs and line breaks inside it would break the columns.
QString cell(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// The live article at the address; none, with the reason on standard error, when there is none or the
// library cannot be read.
std::optional<Article> liveArticleOrComplaint(ArticleCache &store, const QString &address)
{
    const Result<std::optional<Article>> read = storedArticle(store, address);
    if (!read) {
        printError(read.error().description);
        return std::nullopt;
    }
    // An empty answer is reported here but still returned, so callers test only for an article.
    // The address is printed without user info, so a password typed into it never reaches standard
    // error.
    if (!read.value()) {
        printError(QCoreApplication::translate("LibraryCommands", "%1: no article is stored at this address")
                       .arg(LinkService::withoutUserInfo(address)));
    }
    return read.value();
}

} // namespace

int listArticles(ArticleCache &store, bool asJson)
{
    const Result<QList<Article>> read = liveArticles(store);
    if (!read) {
        printError(read.error().description);
        return 1;
    }
    const QList<Article> &articles = read.value();
    // JSON keeps the tags as an array. The text form joins them with ", " and ends each line with
    // "favorite" or an empty column, and every field goes through cell so each article stays on
    // one line.
    if (asJson) {
        QJsonArray array;
        for (const Article &article : articles) {
            array.append(QJsonObject{{QStringLiteral("url"), article.url},
                                     {QStringLiteral("host"), article.host},
                                     {QStringLiteral("title"), article.title},
                                     {QStringLiteral("category"), article.category},
                                     {QStringLiteral("tags"), QJsonArray::fromStringList(article.tags)},
                                     {QStringLiteral("isFavorite"), article.isFavorite}});
        }
        printJson(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return 0;
    }
    for (const Article &article : articles) {
        printLine(QStringList{cell(article.url), cell(article.host), cell(article.title),
                              cell(article.category), cell(article.tags.join(QStringLiteral(", "))),
                              article.isFavorite ? QStringLiteral("favorite") : QString()}
                      .join(QLatin1Char('\t')));
    }
    return 0;
}

int showArticle(ArticleCache &store, const QString &address)
{
    const std::optional<Article> article = liveArticleOrComplaint(store, address);
    if (!article) {
        return 1;
    }
    // An article can be stored before its summary exists; asking for such a summary counts as a
    // failure.
    if (article->summary.isEmpty()) {
        printError(QCoreApplication::translate("LibraryCommands", "%1: the article has no summary yet")
                       .arg(LinkService::withoutUserInfo(address)));
        return 1;
    }
    // The newline is added only when it is missing, so the output ends with a line break either
    // way.
    printOut(article->summary.endsWith(QLatin1Char('\n')) ? article->summary
                                                          : article->summary + QLatin1Char('\n'));
    return 0;
}

int deleteStoredArticle(ArticleCache &store, const QString &address)
{
    const std::optional<Article> article = liveArticleOrComplaint(store, address);
    if (!article) {
        return 1;
    }
    // Deletes by the stored url rather than the typed address, then answers 1 when findArticle
    // still answers for that url.
    store.deleteArticle(article->url);
    return store.findArticle(article->url) ? 1 : 0;
}

int markFavorite(ArticleCache &store, const QString &address, bool isFavorite)
{
    const std::optional<Article> article = liveArticleOrComplaint(store, address);
    if (!article) {
        return 1;
    }
    return store.setFavorite(article->url, isFavorite) ? 0 : 1;
}

int fileUnder(ArticleCache &store, const QString &address, const QString &category)
{
    // The category is checked against the taxonomy by exact, case-sensitive match before the
    // library is read, so an unknown category fails without touching the library.
    if (!categoryList().contains(category)) {
        printError(
            QCoreApplication::translate("LibraryCommands", "\"%1\" is not a category; the categories are %2")
                .arg(category, categoryList().join(QStringLiteral(", "))));
        return 1;
    }
    const std::optional<Article> article = liveArticleOrComplaint(store, address);
    if (!article) {
        return 1;
    }
    // Whether refileArticle succeeded decides the status.
    return refileArticle(store, article->url, category) ? 0 : 1;
}

int syncLibrary(LibrarySync &sync)
{
    // The sync's own error description follows a fixed prefix on standard error.
    if (const Status<> synced = sync.syncNow(); !synced) {
        printError(QCoreApplication::translate("LibraryCommands", "the library was not synced: %1")
                       .arg(synced.error().description));
        return 1;
    }
    return 0;
}

} // namespace brevora::cli
