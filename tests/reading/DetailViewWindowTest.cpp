/*
 * Builds a real window around the DetailView QML item, backed by a local HTTP server and a stored
 * article, and checks how the reader and web columns share the width as the window is resized and
 * as the page is hidden. Each layout step waits for the window to settle before it measures, then
 * saves a screenshot.
 */
#include "library/ArticleCache.h"
#include "pipeline/CoreServices.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempXdg.h"
#include "ui/reading/ReadingContext.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// Links the statically built QML plugin into this test binary so the inline QML's import of
// Brevora.Reading can be resolved.
Q_IMPORT_QML_PLUGIN(Brevora_ReadingPlugin)

using brevora::test::HttpResponse;

namespace {

// The reading property is required, so the component cannot be created unless it is passed in,
// which is why the test uses createWithInitialProperties.
const char *windowQml = R"(
import QtQuick
import Brevora.Reading
Window {
    id: window
    visible: true
    property string address
    required property ReadingContext reading
    property alias detail: detail
    property bool hideWebView: false
    DetailView {
        id: detail
        anchors.fill: parent
        articleUrl: address
        reading: window.reading
        hideWebView: window.hideWebView
    }
}
)";

// A stored article in a window of two widths: alone below 880 points, beside its page from 880 on.
// The screenshots go to the build folder's artifacts.
TEST(DetailViewWindow, TheReaderAloneWhenNarrowAndBesideThePageWhenWide)
{
    brevora::test::TempXdg xdg;
    brevora::test::LocalHttpServer server;
    server.route(
        QStringLiteral("/tide-pools"),
        HttpResponse::html("<!doctype html><title>Tide Pools</title><body style='background:#e8f0ff'>"
                           "<h1>Tide Pools</h1><p>Rocky hollows hold the sea when the tide goes out.</p>"));
    const QString url = server.url(QStringLiteral("/tide-pools")).toString();
    brevora::Article article = brevora::Article::placeholder(url);
    article.title = QStringLiteral("Tide Pools");
    article.summary = QStringLiteral(
        "**Tide Pools**\n\nTide pools are **rocky hollows** that hold *sea water* when the tide goes out.\n\n"
        "- They shelter **anemones**, crabs and small fish.\n- Each pool changes twice a day.\n\n"
        "Read more at [the aquarium](https://example.com/aquarium).");
    brevora::CoreServices core;
    // The article is saved before the window is created, so it is already in the store when the
    // DetailView first looks up this address.
    core.store().saveArticle(url, article);
    brevora::ReadingContext reading(core.store(), core.settings(), core.keyStore());

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(windowQml, QUrl(QStringLiteral("qrc:/DetailViewWindowTest.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.createWithInitialProperties(
        {{QStringLiteral("address"), url}, {QStringLiteral("reading"), QVariant::fromValue(&reading)}})));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    auto *detail = window->property("detail").value<QQuickItem *>();
    auto *reader = detail->findChild<QQuickItem *>(QStringLiteral("readerColumn"));
    auto *web = detail->findChild<QQuickItem *>(QStringLiteral("webColumn"));
    ASSERT_TRUE(reader && web);
    // The folder is made first because saving an image into a folder that does not exist fails.
    QDir().mkpath(QStringLiteral(BREVORA_BINARY_DIR "/artifacts"));

    window->resize(800, 600);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(500);
    EXPECT_EQ(web->width(), 0);
    EXPECT_GE(reader->width(), 780);
    window->grabWindow().save(QStringLiteral(BREVORA_BINARY_DIR "/artifacts/reader-narrow.png"));

    window->resize(1300, 700);
    // The test polls for the web column's width, with 5000 ms as the timeout, instead of waiting a
    // fixed time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->width() >= 320; }, 5000));
    // Half of 1300 is 650, so the two columns are expected to split the window evenly, within one
    // point.
    EXPECT_NEAR(reader->width(), 650, 1) << "the columns share the width";
    QTest::qWait(3000); // the page loads beside the summary
    window->grabWindow().save(QStringLiteral(BREVORA_BINARY_DIR "/artifacts/reader-wide.png"));
    // At least one request shows that the web column really fetched the page from the local server
    // and did not just take up space.
    EXPECT_GE(server.requestsTo(QStringLiteral("/tide-pools")).size(), 1);

    // Hidden from the toolbar: the reader takes the whole width, wide as the window is, and the page goes.
    window->setProperty("hideWebView", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return web->width() == 0; }, 5000));
    // 1280 of the 1300 points shows that the reader has widened again with no web column beside
    // it.
    EXPECT_GE(reader->width(), 1280);
    // The web column's loaded item is expected to be released, not just sized to zero.
    EXPECT_EQ(web->property("item").value<QObject *>(), nullptr);
    window->grabWindow().save(QStringLiteral(BREVORA_BINARY_DIR "/artifacts/reader-wide-page-hidden.png"));
}

} // namespace
