#include "app/AddLinkFlow.h"
#include "app/AppData.h"
#include "tests/support/LocalHttpServer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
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

    AppData appData{nullptr};
    QStringList added;
    AddLinkFlow flow{appData, [this](const QString &address) { added.append(address); }};
    test::LocalHttpServer server;
};

TEST_F(AddLinkFlowTest, ClipboardWithoutAcceptableLinkRaisesTheAlert)
{
    for (const QString &text :
         {QString(), QStringLiteral("just words"), QStringLiteral("ftp://example.org/file"),
          QStringLiteral("/relative/path"), QStringLiteral("mailto:someone@example.org")}) {
        appData.dismissAlert();
        runWithClipboard(text);
        ASSERT_TRUE(appData.hasAlert()) << text.toStdString();
        EXPECT_EQ(appData.alertInfo()->id, AlertType::noLinkAlert);
        EXPECT_EQ(appData.alertInfo()->title, QStringLiteral("Nothing to add"));
        EXPECT_EQ(appData.alertInfo()->message, QStringLiteral("No link was found in the pasteboard."));
    }
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(AddLinkFlowTest, LinkIsAddedUnderItsFinalAddress)
{
    server.route(QStringLiteral("/short"),
                 test::HttpResponse::redirect(server.url(QStringLiteral("/article")).toEncoded()));
    server.route(QStringLiteral("/article"), test::HttpResponse::html("<p>text</p>"));
    runWithClipboard(server.url(QStringLiteral("/short")).toString());
    EXPECT_FALSE(appData.hasAlert());
    EXPECT_EQ(added, QStringList{server.url(QStringLiteral("/article")).toString()});
}

TEST_F(AddLinkFlowTest, UpperCaseSchemeIsAccepted)
{
    server.route(QStringLiteral("/page"), test::HttpResponse::html("<p>text</p>"));
    QString link = server.url(QStringLiteral("/page")).toString();
    link.replace(0, 4, QStringLiteral("HTTP"));
    runWithClipboard(link);
    EXPECT_FALSE(appData.hasAlert());
    EXPECT_EQ(added.size(), 1);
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
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(AddLinkFlowTest, TriggerReturnsAtOnceAndEachFlowEndsOnItsOwn)
{
    server.route(QStringLiteral("/page"), test::HttpResponse::html("<p>text</p>"));
    QGuiApplication::clipboard()->setText(server.url(QStringLiteral("/page")).toString());
    QSignalSpy finished(&flow, &AddLinkFlow::finished);
    flow.trigger();
    flow.trigger();
    EXPECT_TRUE(added.isEmpty()); // nothing has happened yet: the address is still being resolved
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 10000));
    EXPECT_EQ(added.size(), 2);
}

} // namespace
