#include "cli/LibraryCommands.h"

#include "acquire/LinkService.h"
#include "cli/CliOutput.h"
#include "library/ArticleCache.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brevora::cli {

namespace {

QList<Article> liveArticles()
{
    ArticleCache &store = ArticleCache::shared();
    QList<Article> articles;
    const QStringList keys = store.articleKeys();
    for (const QString &key : keys) {
        if (std::optional<Article> article = store.findArticle(key)) {
            articles.append(std::move(*article));
        }
    }
    return articles;
}

// A field on one line: tabs and line breaks inside it would break the columns.
QString cell(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

} // namespace

int listArticles(bool asJson)
{
    const QList<Article> articles = liveArticles();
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
        printOut(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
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

int showArticle(const QString &address)
{
    ArticleCache &store = ArticleCache::shared();
    std::optional<Article> article = store.findArticle(address);
    if (!article) {
        // The address as the library keeps it: percent-encoded, the way it was added.
        if (const std::optional<QString> encoded = LinkService::acceptedLink(address)) {
            article = store.findArticle(*encoded);
        }
    }
    if (!article) {
        printError(address + QStringLiteral(": no article is stored at this address"));
        return 1;
    }
    if (article->summary.isEmpty()) {
        printError(address + QStringLiteral(": the article has no summary yet"));
        return 1;
    }
    printOut(article->summary.endsWith(QLatin1Char('\n')) ? article->summary
                                                          : article->summary + QLatin1Char('\n'));
    return 0;
}

} // namespace brevora::cli
