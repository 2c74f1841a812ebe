#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QtEndian>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(Brevora_ReadingPlugin)

using brevora::test::HttpResponse;
using brevora::test::LocalHttpServer;

namespace {

const char *windowQml = R"(
import QtQuick
import Brevora.Reading
Window {
    width: 800; height: 600; visible: true
    property url address
    property var results: []
    property alias view: view
    WebView {
        id: view
        anchors.fill: parent
        pageUrl: address
        onContentReady: result => results = results.concat([result])
    }
}
)";

// One second of 8-bit mono silence as a WAV file.
QByteArray silentWav()
{
    const quint32 samples = 8000;
    QByteArray wav;
    const auto add32 = [&](quint32 value) {
        wav += QByteArray(4, '\0'), qToLittleEndian(value, wav.data() + wav.size() - 4);
    };
    const auto add16 = [&](quint16 value) {
        wav += QByteArray(2, '\0'), qToLittleEndian(value, wav.data() + wav.size() - 2);
    };
    wav += "RIFF";
    add32(36 + samples);
    wav += "WAVEfmt ";
    add32(16);
    add16(1);       // PCM
    add16(1);       // mono
    add32(samples); // sample rate
    add32(samples); // byte rate
    add16(1);       // block align
    add16(8);       // bits per sample
    wav += "data";
    add32(samples);
    wav += QByteArray(int(samples), char(0x80));
    return wav;
}

class WebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.route(
            QStringLiteral("/article.html"),
            HttpResponse::html("<!doctype html><html><head><title>Tide Pools</title></head><body><article>"
                               "<h1>Tide Pools</h1><p>Tide pools are rocky hollows that hold sea water when "
                               "the tide goes out, and they shelter anemones, crabs and small fish.</p>"
                               "<p>Each pool is a small world that changes twice a day as the sea returns "
                               "and leaves again, so its creatures must bear heat, cold and salt.</p>"
                               "</article></body></html>"));
        server.route(QStringLiteral("/tone.wav"), HttpResponse::text(silentWav(), "audio/wav"));
        server.route(
            QStringLiteral("/play.html"),
            HttpResponse::html("<!doctype html><html><head><title>waiting</title></head><body>"
                               "<audio src=\"/tone.wav\" autoplay></audio><script>"
                               "document.querySelector('audio').play().then("
                               "() => document.title = 'played', e => document.title = 'blocked ' + e.name);"
                               "</script></body></html>"));
    }

    QQuickWindow *show(const QString &path)
    {
        QQmlComponent component(&engine);
        component.setData(windowQml, QUrl(QStringLiteral("qrc:/WebViewTest.qml")));
        window.reset(qobject_cast<QQuickWindow *>(
            component.createWithInitialProperties({{QStringLiteral("address"), server.url(path)}})));
        EXPECT_TRUE(window) << component.errorString().toStdString();
        return window.get();
    }

    LocalHttpServer server;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(WebViewTest, ShowsThePageAndHandsOverItsTitleAndReadableText)
{
    ASSERT_TRUE(show(QStringLiteral("/article.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->property("results").toList().isEmpty(); }, 30000));
    const QVariantMap result = window->property("results").toList().first().toMap();
    EXPECT_EQ(result.value(QStringLiteral("title")).toString(), u"Tide Pools"_qs);
    EXPECT_TRUE(result.value(QStringLiteral("content")).toString().contains(u"rocky hollows"_qs));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/article.html")).size(), 1);
}

TEST_F(WebViewTest, MediaWaitsForTheUser)
{
    ASSERT_TRUE(show(QStringLiteral("/play.html")));
    QObject *view = window->property("view").value<QObject *>();
    const auto title = [&] { return view->property("title").toString(); };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return title().startsWith(u"blocked"_qs) || title() == u"played"_qs; }, 30000));
    EXPECT_EQ(view->property("title").toString(), u"blocked NotAllowedError"_qs);
}

} // namespace
