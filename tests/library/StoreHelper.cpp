// A child process of the store tests. "probe <documents>": opens the library there, lists its addresses,
// checks whether it can be written and tries one save. "write <documents> <first>": saves articles first,
// first+1, ... and prints each address once its save has returned.
#include "library/ArticleCache.h"

#include <QCoreApplication>

#include <cstdio>

using namespace brevora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        return 2;
    }
    ArticleCache store(arguments.at(2), nullptr);
    if (arguments.at(1) == u"probe") {
        std::printf("keys: %s\n", store.articleKeys().join(u' ').toUtf8().constData());
        const Status<> writable = store.checkWritable();
        std::printf("writable: %s\n", writable ? "yes" : writable.error().description.toUtf8().constData());
        std::fflush(stdout);
        store.saveArticle(QStringLiteral("https://probe.example/"),
                          Article::placeholder(QStringLiteral("https://probe.example/")));
        return 0;
    }
    if (arguments.at(1) == u"write" && arguments.size() == 4) {
        const QString filler = QStringLiteral("Paragraph of page text. ").repeated(200);
        for (qint64 number = arguments.at(3).toLongLong();; ++number) {
            const QString url =
                QStringLiteral("https://host%1.example/article/%2").arg(number % 50).arg(number);
            Article article = Article::placeholder(url);
            article.title = QStringLiteral("Article %1").arg(number);
            article.article = filler;
            article.category = QStringLiteral("Science");
            article.tags = {QStringLiteral("tag%1").arg(number % 7)};
            store.saveArticle(url, article);
            if (number % 5 == 4) {
                store.deleteArticle(QStringLiteral("https://host%1.example/article/%2")
                                        .arg((number - 2) % 50)
                                        .arg(number - 2));
            }
            std::printf("saved %s\n", url.toUtf8().constData());
            std::fflush(stdout);
        }
    }
    return 2;
}
