#include "ui/shell/AddLinkFlow.h"
#include "library/ArticleCache.h"
#include "tests/support/LocalHttpServer.h"
#include "ui/common/AppData.h"
#include "ui/common/ClipboardLink.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <QCoro/QCoroTask>

using namespace brevora;

namespace {

class AddLinkFlowTest : public ::testing::Test
{
protected:
    void runWithClipboard(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        QCoro::waitFor(flow.addLinkFromPasteboard());
    }

    QStringList storedUrls() { return store.articleKeys(); }

    QTemporaryDir documents;
    ArticleCache store{documents.path(), nullptr};
    AppData appData{nullptr};
    AddLinkFlow flow{appData, store};
    test::LocalHttpServer server;
};

TEST_F(AddLinkFlowTest, ClipboardWithoutAcceptableLinkRaisesTheAlert)
{
    const Panel selected = Panel::article(Article::placeholder(QStringLiteral("https://example.org/kept")));
    appData.setSelection(selected);
    for (const QString &text :
         {QString(), QStringLiteral("just words"), QStringLiteral("ftp://example.org/file"),
          QStringLiteral("/relative/path"), QStringLiteral("mailto:someone@example.org")}) {
        appData.dismissAlert();
        runWithClipboard(text);
        ASSERT_TRUE(appData.hasAlert()) << text.toStdString();
        EXPECT_EQ(appData.alertInfo()->id, AlertType::noLinkAlert);
        EXPECT_EQ(appData.alertInfo()->title, QStringLiteral("Nothing to add"));
        EXPECT_EQ(appData.alertInfo()->message, QStringLiteral("No link was found in the clipboard."));
    }
    EXPECT_TRUE(storedUrls().isEmpty());
    EXPECT_EQ(appData.selection(), selected);
}

TEST(ClipboardLink, ClipboardWithoutTextGivesNone)
{
    auto *data = new QMimeData;
    data->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_FALSE(clipboardLink().has_value());
    QGuiApplication::clipboard()->setText(QStringLiteral("https://example.org/a"));
    EXPECT_EQ(clipboardLink(), QStringLiteral("https://example.org/a"));
}

TEST_F(AddLinkFlowTest, LinkIsAddedUnderItsFinalAddress)
{
    server.route(QStringLiteral("/short"),
                 test::HttpResponse::redirect(server.url(QStringLiteral("/article")).toEncoded()));
    server.route(QStringLiteral("/article"), test::HttpResponse::html("<p>text</p>"));
    runWithClipboard(server.url(QStringLiteral("/short")).toString());
    EXPECT_FALSE(appData.hasAlert());
    const QString finalUrl = server.url(QStringLiteral("/article")).toString();
    EXPECT_EQ(storedUrls(), QStringList{finalUrl});
    EXPECT_EQ(store.findArticle(finalUrl), Article::placeholder(finalUrl));
    EXPECT_EQ(appData.selection(), Panel::article(Article::placeholder(finalUrl)));
    EXPECT_EQ(appData.selectedArticleUrl(), finalUrl);
}

TEST_F(AddLinkFlowTest, UserNameAndPasswordAreDroppedFromTheLinkWithALogLine)
{
    server.route(QStringLiteral("/article"), test::HttpResponse::html("<p>text</p>"));
    const QString plain = server.url(QStringLiteral("/article")).toString();
    QUrl withCredentials = server.url(QStringLiteral("/article"));
    withCredentials.setUserInfo(QStringLiteral("reader:s3cret"));
    testing::internal::CaptureStdout();
    runWithClipboard(withCredentials.toString());
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(storedUrls(), QStringList{plain});
    EXPECT_EQ(appData.selectedArticleUrl(), plain);
    EXPECT_EQ(printed, QStringLiteral("The user name and password in the link were dropped: ") + plain +
                           QLatin1Char('\n'));
    for (const test::HttpRequest &request : server.requests()) {
        EXPECT_EQ(request.header("authorization"), QByteArray());
    }
}

TEST_F(AddLinkFlowTest, AddingAStoredAddressAgainResetsItToThePlaceholderButKeepsTheMark)
{
    server.route(QStringLiteral("/page"), test::HttpResponse::html("<p>text</p>"));
    const QString url = server.url(QStringLiteral("/page")).toString();
    Article stored = Article::placeholder(url);
    stored.title = QStringLiteral("Read before");
    stored.summary = QStringLiteral("**Summary**");
    stored.tags = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    stored.isFavorite = true;
    store.saveArticle(url, stored);
    appData.setSelection(Panel::article(stored));
    const QVariantList shownBefore = appData.detailViews();

    runWithClipboard(url);
    EXPECT_NE(appData.detailViews(), shownBefore)
        << "the shown article gets a new detail view, which reads it";
    EXPECT_EQ(storedUrls(), QStringList{url});
    const auto reset = store.findArticle(url);
    ASSERT_TRUE(reset.has_value());
    EXPECT_TRUE(reset->title.isEmpty());
    EXPECT_TRUE(reset->summary.isEmpty());
    EXPECT_TRUE(reset->tags.isEmpty());
    EXPECT_TRUE(reset->isFavorite) << "the favourite mark is the user's";
}

TEST_F(AddLinkFlowTest, UpperCaseSchemeIsAccepted)
{
    server.route(QStringLiteral("/page"), test::HttpResponse::html("<p>text</p>"));
    QString link = server.url(QStringLiteral("/page")).toString();
    link.replace(0, 4, QStringLiteral("HTTP"));
    runWithClipboard(link);
    EXPECT_FALSE(appData.hasAlert());
    EXPECT_EQ(storedUrls().size(), 1);
}

TEST_F(AddLinkFlowTest, LinkWithoutFinalAddressRaisesTheAlert)
{
    QString unreachable;
    {
        test::LocalHttpServer closed;
        unreachable = closed.url(QStringLiteral("/gone")).toString();
    }
    runWithClipboard(unreachable);
    EXPECT_TRUE(appData.hasAlert());
    EXPECT_TRUE(storedUrls().isEmpty());
    EXPECT_FALSE(appData.selection().has_value());
}

// A link handed from outside takes the same steps; when it fails the alert names it, not the clipboard.
TEST_F(AddLinkFlowTest, HandedLinkIsAddedUnderItsFinalAddressOrNamedWhenUnreachable)
{
    server.route(QStringLiteral("/short"),
                 test::HttpResponse::redirect(server.url(QStringLiteral("/article")).toEncoded()));
    server.route(QStringLiteral("/article"), test::HttpResponse::html("<p>text</p>"));
    QSignalSpy added(&flow, &AddLinkFlow::articleAdded);
    QSignalSpy unreachableSignal(&flow, &AddLinkFlow::linkUnreachable);
    QCoro::waitFor(flow.addLink(server.url(QStringLiteral("/short")).toString(), false));
    const QString finalUrl = server.url(QStringLiteral("/article")).toString();
    EXPECT_EQ(storedUrls(), QStringList{finalUrl});
    EXPECT_EQ(appData.selectedArticleUrl(), finalUrl);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), finalUrl);

    QString unreachable;
    {
        test::LocalHttpServer closed;
        unreachable = closed.url(QStringLiteral("/gone")).toString();
    }
    QCoro::waitFor(flow.addLink(unreachable, false));
    ASSERT_TRUE(appData.hasAlert());
    EXPECT_EQ(appData.alertInfo()->id, AlertType::linkNotAddedAlert);
    EXPECT_EQ(appData.alertInfo()->title, QStringLiteral("Link not added"));
    EXPECT_TRUE(appData.alertInfo()->message.contains(unreachable));
    ASSERT_EQ(unreachableSignal.size(), 1);
    EXPECT_EQ(unreachableSignal.at(0).at(0).toString(), unreachable);
    EXPECT_EQ(storedUrls(), QStringList{finalUrl});
    EXPECT_EQ(appData.selectedArticleUrl(), finalUrl);
}

TEST_F(AddLinkFlowTest, TriggerReturnsAtOnceAndEachFlowEndsOnItsOwn)
{
    server.route(QStringLiteral("/page"), test::HttpResponse::html("<p>text</p>"));
    QGuiApplication::clipboard()->setText(server.url(QStringLiteral("/page")).toString());
    QSignalSpy finished(&flow, &AddLinkFlow::finished);
    flow.trigger();
    flow.trigger();
    EXPECT_FALSE(appData.selection().has_value()); // nothing yet: the address is still being resolved
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 10000));
    EXPECT_EQ(storedUrls().size(), 1);
    EXPECT_TRUE(appData.hasArticleSelection());
}

} // namespace
