/*
 * Checks the update path end to end: ordering of version strings, appcast parsing, picking the
 * newest default-channel item, and the Updater fetching a feed and reporting an outcome. The
 * parser and comparison tests read a corpus feed from disk. The Updater tests serve that same feed
 * from a local HTTP server at /appcast.xml. The last test goes through CheckForUpdatesViewModel to
 * show that the can-check flag follows start, a running check and its end, and that a second
 * request while a check runs is dropped.
 */
#include "platform/Updater.h"
#include "platform/Appcast.h"
#include "platform/VersionComparison.h"
#include "tests/support/LocalHttpServer.h"
#include "ui/shell/CheckForUpdatesViewModel.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <QCoro/QCoroTask>

using namespace brevora;
using namespace brevora::platform;
using Outcome = UpdateCheckResult::Outcome;

namespace {

// Reads the corpus appcast used by both the parser and updater tests. A failed open is only a
// non-fatal expectation, so the function still returns; it then gives an empty array, which
// parseAppcast rejects.
QByteArray corpusFeed()
{
    QFile file(QStringLiteral(BREVORA_CORPUS_DIR "/appcast/appcast.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// One pair of versions in known order; each pair is compared in both directions.
struct VersionOrder
{
    const char *older;
    const char *newer;
};

class VersionOrderTest : public ::testing::TestWithParam<VersionOrder>
{
};

TEST_P(VersionOrderTest, OrdersBothWays)
{
    const auto older = QString::fromLatin1(GetParam().older);
    const auto newer = QString::fromLatin1(GetParam().newer);
    // Only the sign of compareVersions is checked, as with a three-way comparison.
    EXPECT_LT(compareVersions(older, newer), 0);
    EXPECT_GT(compareVersions(newer, older), 0);
}

// Components compare as numbers, not text ("99" < "100", "1.9" < "1.10"). An extra component makes
// a version newer. A "b" suffix sorts before the plain release but after an earlier beta. The last
// pair sits at and just past the largest 64-bit unsigned value, so comparison must not overflow
// there.
INSTANTIATE_TEST_SUITE_P(Versions, VersionOrderTest,
                         ::testing::Values(VersionOrder{"310", "400"}, VersionOrder{"99", "100"},
                                           VersionOrder{"0.1.0", "400"}, VersionOrder{"1.0", "1.0.1"},
                                           VersionOrder{"1.0b1", "1.0"}, VersionOrder{"1.0b1", "1.0b2"},
                                           VersionOrder{"1.0b2", "1.0.1"}, VersionOrder{"1.9", "1.10"},
                                           VersionOrder{"18446744073709551615", "18446744073709551616"}));

TEST(VersionComparison, EqualVersionsCompareEqual)
{
    EXPECT_EQ(compareVersions(u"400", u"400"), 0);
    // Leading zeros inside a component do not count.
    EXPECT_EQ(compareVersions(u"1.02", u"1.2"), 0);
}

TEST(Appcast, ReadsBothVersionFormsAndLeavesOutNothingElse)
{
    // The corpus holds four items in feed order: a beta, the default release, a legacy release,
    // and one with no download.
    const auto items = parseAppcast(corpusFeed());
    ASSERT_TRUE(items.ok()) << items.error().description.toStdString();
    ASSERT_EQ(items.value().size(), 4);

    // The beta has the highest build (500); the next test shows it is still never chosen.
    const AppcastItem &beta = items.value()[0];
    EXPECT_EQ(beta.channel, QStringLiteral("beta"));
    EXPECT_EQ(beta.version, QStringLiteral("500"));

    // The critical-update element's own sparkle:version attribute must not be taken for the item's.
    const AppcastItem &release = items.value()[1];
    EXPECT_EQ(release.version, QStringLiteral("400"));
    EXPECT_EQ(release.shortVersionString, QStringLiteral("0.4.0"));
    EXPECT_TRUE(release.channel.isEmpty());
    EXPECT_EQ(release.downloadUrl,
              QUrl(QStringLiteral("https://updates.example.org/downloads/update-payload.txt")));

    const AppcastItem &legacy = items.value()[2];
    EXPECT_EQ(legacy.version, QStringLiteral("310"));
    EXPECT_EQ(legacy.shortVersionString, QStringLiteral("0.3.1"));

    // With no enclosure, the download URL is empty, yet releaseUrl() still gives a page to open.
    const AppcastItem &informational = items.value()[3];
    EXPECT_TRUE(informational.downloadUrl.isEmpty());
    EXPECT_EQ(informational.releaseUrl(), QUrl(QStringLiteral("https://example.org/reader/download")));
}

TEST(Appcast, NewestIsChosenByBuildVersionOnTheDefaultChannelOnly)
{
    const auto items = parseAppcast(corpusFeed());
    ASSERT_TRUE(items.ok());
    // 400 wins over 310 by build number, and over the beta's 500 because only the default channel
    // counts; displayVersion() gives the short string.
    const auto newest = newestDefaultChannelItem(items.value());
    ASSERT_TRUE(newest.has_value());
    EXPECT_EQ(newest->version, QStringLiteral("400"));
    EXPECT_EQ(newest->displayVersion(), QStringLiteral("0.4.0"));
}

TEST(Appcast, BrokenOrForeignDocumentsAreErrors)
{
    // Truncated XML, a well-formed document that is not a feed, and empty input each fail.
    EXPECT_FALSE(parseAppcast("<rss><channel><item><title>cut off").ok());
    EXPECT_FALSE(parseAppcast("<html><body>not a feed</body></html>").ok());
    EXPECT_FALSE(parseAppcast("").ok());
}

TEST(Appcast, OnlyWebAddressesAreOffered)
{
    // Neither the link nor the enclosure is an http or https address. The item is still parsed,
    // but it offers no release address.
    const QByteArray feed =
        R"feed(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
        <item><sparkle:version>9</sparkle:version><link>file:///etc/passwd</link>
        <enclosure url="javascript:alert(1)"/></item></channel></rss>)feed";
    const auto items = parseAppcast(feed);
    ASSERT_TRUE(items.ok());
    ASSERT_EQ(items.value().size(), 1);
    EXPECT_TRUE(items.value()[0].releaseUrl().isEmpty());
}

// Each test gets its own server with the corpus feed already routed; tests add further routes to
// it.
class UpdaterTest : public ::testing::Test
{
protected:
    UpdaterTest()
    {
        server.route(QStringLiteral("/appcast.xml"), HttpResponse::text(corpusFeed(), "application/rss+xml"));
    }

    test::LocalHttpServer server;
    using HttpResponse = test::HttpResponse;
};

TEST_F(UpdaterTest, OlderBuildIsOfferedTheNewestDefaultRelease)
{
    // The running build 310 is older than 400. The result reports the short version "0.4.0", not
    // the build number, plus the enclosure address.
    Updater updater(server.url(QStringLiteral("/appcast.xml")), QStringLiteral("310"));
    updater.start();
    // start() must come before the check; QCoro::waitFor runs the event loop until the coroutine
    // ends.
    const UpdateCheckResult result = QCoro::waitFor(updater.checkForUpdates());
    ASSERT_EQ(result.outcome, Outcome::UpdateAvailable) << result.description.toStdString();
    EXPECT_EQ(result.version, QStringLiteral("0.4.0"));
    EXPECT_EQ(result.releaseUrl,
              QUrl(QStringLiteral("https://updates.example.org/downloads/update-payload.txt")));
    // Only the feed is fetched; the release itself is never downloaded.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(UpdaterTest, CurrentOrNewerBuildIsUpToDate)
{
    // 400 equals the newest default release and 450 is newer. Both are up to date, even though the
    // beta's 500 is higher.
    for (const QString &version : {QStringLiteral("400"), QStringLiteral("450")}) {
        Updater updater(server.url(QStringLiteral("/appcast.xml")), version);
        updater.start();
        EXPECT_EQ(QCoro::waitFor(updater.checkForUpdates()).outcome, Outcome::UpToDate)
            << version.toStdString();
    }
}

TEST_F(UpdaterTest, UnreachableOrBrokenFeedFails)
{
    server.route(QStringLiteral("/missing.xml"), HttpResponse::text("gone", "text/plain", 404));
    server.route(QStringLiteral("/broken.xml"),
                 HttpResponse::text("<rss><channel><item>", "application/rss+xml"));
    server.route(QStringLiteral("/endless.xml"),
                 HttpResponse::generated("<rss><channel>", "<item><title>x</title></item>", 50'000'000,
                                         "application/rss+xml", false));
    // Each path is paired with text the failure description must contain. The broken feed's reason
    // is an empty QString, which every description contains, so for it only the non-empty check
    // matters.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/missing.xml"), QStringLiteral("HTTP status 404")},
        {QStringLiteral("/broken.xml"), QString()},
        {QStringLiteral("/endless.xml"), QStringLiteral("larger than 2 MB")},
    };
    for (const auto &[path, reason] : cases) {
        // Build "1" is older than every item, so only a failed fetch or parse can stop an offer.
        Updater updater(server.url(path), QStringLiteral("1"));
        updater.start();
        const UpdateCheckResult result = QCoro::waitFor(updater.checkForUpdates());
        EXPECT_EQ(result.outcome, Outcome::Failed) << path.toStdString();
        EXPECT_FALSE(result.description.isEmpty());
        EXPECT_TRUE(result.description.contains(reason)) << result.description.toStdString();
    }
}

TEST_F(UpdaterTest, CanCheckOnlyOnceStartedWithAFeedAndWhileNoCheckRuns)
{
    // With an empty feed URL, start() does not enable checks.
    Updater withoutFeed(QUrl(), QStringLiteral("1"));
    withoutFeed.start();
    EXPECT_FALSE(withoutFeed.canCheckForUpdates());

    // The route is a handler that answers with a streamed response of the corpus feed.
    server.route(QStringLiteral("/slow.xml"), [&](const test::HttpRequest &) {
        return HttpResponse::streamed({corpusFeed()}, "application/rss+xml", 200);
    });
    Updater updater(server.url(QStringLiteral("/slow.xml")), QStringLiteral("1"));
    // Before start(), no check is allowed even though a feed is set.
    EXPECT_FALSE(updater.canCheckForUpdates());

    CheckForUpdatesViewModel viewModel(&updater);
    // The spy is attached before start() so all three flag changes are counted: start, check
    // begins, check ends.
    QSignalSpy flag(&viewModel, &CheckForUpdatesViewModel::canCheckForUpdatesChanged);
    updater.start();
    EXPECT_TRUE(viewModel.canCheckForUpdates());

    QSignalSpy finished(&viewModel, &CheckForUpdatesViewModel::checkFinished);
    viewModel.checkForUpdates();
    EXPECT_FALSE(viewModel.canCheckForUpdates());
    EXPECT_FALSE(updater.canCheckForUpdates());
    // A second request while the first runs starts nothing.
    viewModel.checkForUpdates();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(viewModel.canCheckForUpdates());
    EXPECT_EQ(flag.size(), 3);
    EXPECT_EQ(finished.size(), 1);
    // A single request shows the second call did not fetch again.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/slow.xml")).size(), 1);
    // The message uses the display version.
    EXPECT_EQ(viewModel.resultMessage(), QStringLiteral("Brevora 0.4.0 is available."));
    EXPECT_FALSE(viewModel.releaseUrl().isEmpty());
}

} // namespace
