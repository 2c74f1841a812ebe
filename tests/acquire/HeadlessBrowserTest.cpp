#include "acquire/HeadlessBrowser.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

using namespace brevora;
using namespace brevora::test;

namespace {

WebContentResult readPage(HeadlessBrowser &browser, const QString &address)
{
    std::optional<WebContentResult> outcome;
    QCoro::waitFor([&]() -> QCoro::Task<> { outcome = co_await browser.fetchWebContent(address); }());
    return *outcome;
}

} // namespace

TEST(HeadlessBrowser, Explore)
{
    LocalHttpServer server;
    server.serveFolder(QStringLiteral("/pages"), QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages"));
    server.route(QStringLiteral("/404"), HttpResponse::html("<html><body><p>gone</p></body></html>", 404));
    for (const char *path : {"/pages/heise/source.html", "/404", "/pages/mathjax/source.html"}) {
        HeadlessBrowser browser;
        auto result = readPage(browser, server.url(QString::fromLatin1(path)).toString());
        if (result.ok()) {
            qDebug() << path << result.value().title << result.value().lang << result.value().content.left(100);
        } else {
            qDebug() << path << int(result.error().kind) << result.error().description;
        }
    }
}
