/*
 * Runs the built program end to end as separate processes and checks what a desktop user would
 * see. Each test saves a key, points the program's preferences at a staged model service, serves
 * article pages from a local HTTP server, and watches a fake notification server. Control reaches
 * the running program through second starts, gdbus calls to the org.freedesktop.Application
 * interface, a global hot key and notice actions. Results are read back from the program's printed
 * lines, its sqlite library, the notices received, and the window list and focus.
 */
#include "settings/APIKeyManager.h"
#include "tests/app/FakeNotificationServer.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/ArticlePages.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/window/AppUnderTest.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>
#include <QCoro/QCoroTask>

using brevora::test::AppUnderTest;
using brevora::test::FakeNotificationServer;
using brevora::test::HttpResponse;
using brevora::test::LocalHttpServer;

namespace {

// Title the window helpers use to find the program's main window.
const QString mainTitle = QStringLiteral("Brevora");

QRegularExpression line(const QString &text)
{
    // Output is matched as a regular expression, so the literal text is escaped first; an address
    // with "?" or "." then matches only itself.
    return QRegularExpression(QRegularExpression::escape(text));
}

// The program with a stored key and the fake model service, so the settings window stays away.
void prepare(AppUnderTest &app, const brevora::test::StagedModelService &model, bool startAtLogin = false)
{
    // Makes the preferences folder first, in case the home is new.
    QDir().mkpath(QFileInfo(app.preferencesFile()).path());
    QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
    // Model requests go to the staged service's base URL; startAtLogin decides whether closing the
    // last window ends the program, as the background test shows.
    preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
    preferences.setValue(QStringLiteral("startAtLogin"), startAtLogin);
}

bool saveKey()
{
    brevora::APIKeyManager keys;
    // Blocks until the asynchronous save through APIKeyManager ends, and turns its result into
    // success or failure.
    return bool(QCoro::waitFor(keys.saveAPIKey(QStringLiteral("sk-desktop-test-0123456789"))));
}

std::optional<QString> callApplication(const QString &method, const QStringList &arguments)
{
    // Targets the program's bus name and object path; method is appended to the interface name,
    // for example Open or Activate.
    QStringList call{
        QStringLiteral("call"),          QStringLiteral("--session"),
        QStringLiteral("--dest"),        QStringLiteral("org.brevora.Brevora"),
        QStringLiteral("--object-path"), QStringLiteral("/org/brevora/Brevora"),
        QStringLiteral("--method"),      QStringLiteral("org.freedesktop.Application.") + method};
    // The callers treat an empty result as a failed call.
    return brevora::test::runTool(QStringLiteral("gdbus"), call + arguments);
}

QString uriList(const QStringList &uris)
{
    QStringList quoted;
    for (const QString &uri : uris) {
        quoted << QLatin1Char('\'') + uri + QLatin1Char('\'');
    }
    // Writes a string array in GVariant text form, so {a, b} becomes ['a', 'b'], which gdbus
    // parses as Open's first argument.
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QStringList storedUrls(const AppUnderTest &app)
{
    // The program's reading queue may be writing: wait for the library rather than fail at once.
    const auto rows = brevora::test::runTool(QStringLiteral("sqlite3"),
                                             {QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"),
                                              app.home() + QStringLiteral("/.local/share/Brevora/db.sqlite3"),
                                              QStringLiteral("SELECT url FROM articles ORDER BY url")},
                                             20'000);
    // One address per line in url order, so comparisons don't depend on the order of insertion; a
    // failed tool run yields a one-item marker list that cannot equal any expected list, and the
    // failure shows a readable value.
    return rows ? rows->split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                : QStringList{QStringLiteral("(unreadable)")};
}

bool waitForNotices(const FakeNotificationServer &server, const QString &summary, int count = 1)
{
    // Polls up to 30 seconds; counting with >= lets a test wait for the nth notice of a kind while
    // earlier ones stay in the server.
    return QTest::qWaitFor([&] { return server.withSummary(summary).size() >= count; }, 30'000);
}

std::string noticesOf(const FakeNotificationServer &server)
{
    QStringList lines;
    for (const auto &notice : server.received()) {
        // Each notice as "summary | body", for failure messages.
        lines << notice.summary + QStringLiteral(" | ") + notice.body;
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// A second start hands its link to the running program, which adds it in the background; the notice
// for its summary opens it.
TEST(DesktopWindow, SecondStartHandsItsLinkToTheRunningProgramAndTheNoticeOpensIt)
{
    FakeNotificationServer notifications;
    // The fake server must be on the bus before the program starts, so that the program's notices
    // reach it.
    ASSERT_TRUE(notifications.registered());
    brevora::test::StagedModelService model;
    LocalHttpServer pages;
    pages.route(QStringLiteral("/owls"), HttpResponse::html(brevora::test::owlsArticlePage));
    // /short answers with a redirect to /owls, so the address stored and shown must be the final
    // one.
    pages.route(QStringLiteral("/short"),
                HttpResponse::redirect(pages.url(QStringLiteral("/owls")).toEncoded()));
    const QString finalUrl = pages.url(QStringLiteral("/owls")).toString();
    ASSERT_TRUE(saveKey());

    AppUnderTest app;
    prepare(app, model);
    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
    AppUnderTest::OtherWindow other(QStringLiteral("Another program"));
    // Focus moves to another window, so the main window is not active and background events
    // produce notices.
    ASSERT_TRUE(AppUnderTest::focus(other.id()));

    AppUnderTest second;
    // This start passes the short link; it must hand it over and exit with 0, not open a second
    // window.
    ASSERT_TRUE(second.start({pages.url(QStringLiteral("/short")).toString()}));
    EXPECT_EQ(second.waitForExit(30'000), 0) << second.output().toStdString();
    EXPECT_TRUE(second.output().contains(QStringLiteral("Handed over to the running Brevora.")))
        << second.output().toStdString();

    // The running program logs its selection with the address after the redirect.
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Selected article: ") + finalUrl)))
        << app.output().toStdString();
    // Only the final address is stored, not /short.
    EXPECT_EQ(storedUrls(app), QStringList{finalUrl});
    ASSERT_TRUE(waitForNotices(notifications, QStringLiteral("Summary ready")))
        << app.output().toStdString() << noticesOf(notifications);
    const auto ready = notifications.withSummary(QStringLiteral("Summary ready")).constFirst();
    EXPECT_EQ(ready.body, QStringLiteral("Owls at night"));
    EXPECT_EQ(ready.appName, QStringLiteral("Brevora"));
    // Actions arrive flattened as id then label, matching the policy's Open action.
    EXPECT_EQ(ready.actions, (QStringList{QStringLiteral("open"), QStringLiteral("Open")}));
    // The desktop-entry hint carries the same name as the bus destination and the autostart entry.
    EXPECT_EQ(ready.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("org.brevora.Brevora"));
    // One program, one window, and the other program kept the focus.
    EXPECT_EQ(AppUnderTest::visibleWindows(mainTitle).size(), 1);
    // The handover must not take the focus from the other window.
    EXPECT_EQ(AppUnderTest::focusedWindow(), other.id());

    // "Open" on the notice brings the window forward with the article.
    notifications.invokeAction(ready.id, QStringLiteral("open"));
    // Without a window manager the X server keeps the focus where it was (the program's last event is older
    // than the other window's focus), so the raise is read from the program's own line.
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Main window raised")))) << app.output().toStdString();
    // Still one selection line: the notice action raises the window but writes no second "Selected
    // article" line.
    EXPECT_EQ(app.output().count(QStringLiteral("Selected article: ")), 1) << app.output().toStdString();
    // Gives the window a second before the screenshot.
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("desktop-opened-from-notice.png"), *main));

    // A start without links only raises the running window.
    ASSERT_TRUE(AppUnderTest::focus(other.id()));
    AppUnderTest third;
    ASSERT_TRUE(third.start());
    EXPECT_EQ(third.waitForExit(30'000), 0) << third.output().toStdString();
    // Two raise lines, one from the notice action and one from this plain start.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return app.output().count(QStringLiteral("Main window raised")) == 2; }, 5000))
        << app.output().toStdString();
    EXPECT_EQ(AppUnderTest::visibleWindows(mainTitle).size(), 1);
    // Neither raise adds another "Summary ready" notice.
    EXPECT_EQ(notifications.withSummary(QStringLiteral("Summary ready")).size(), 1);

    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    // Closing the only window ends the program with exit code 0, as prepare left startAtLogin off.
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

// Open over the bus: web addresses and brevora: links are added; anything else is refused with a notice.
// The clipboard's "Nothing to add" and a failed read come as notices too, but not to an active window.
TEST(DesktopWindow, BusOpenAddsWebAddressesAndRefusesTheRestWithNotices)
{
    FakeNotificationServer notifications;
    ASSERT_TRUE(notifications.registered());
    brevora::test::StagedModelService model;
    LocalHttpServer pages;
    pages.route(QStringLiteral("/owls"), HttpResponse::html(brevora::test::owlsArticlePage));
    pages.route(QStringLiteral("/owls2"), HttpResponse::html(brevora::test::owlsArticlePage));
    pages.route(QStringLiteral("/empty"), HttpResponse::html("<html><body></body></html>"));
    ASSERT_TRUE(saveKey());

    AppUnderTest app;
    prepare(app, model);
    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
    // The hot key pressed later must be registered before it is used.
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Global hot key registered"))))
        << app.output().toStdString();
    AppUnderTest::OtherWindow other(QStringLiteral("Another program"));
    ASSERT_TRUE(AppUnderTest::focus(other.id()));

    // A plain address, then a bookmarklet's link.
    const QString plain = pages.url(QStringLiteral("/owls")).toString();
    const QString second = pages.url(QStringLiteral("/owls2")).toString();
    // The target address is percent-encoded into the url query of a brevora:add link.
    const QString bookmarklet =
        QStringLiteral("brevora:add?url=") + QString::fromLatin1(QUrl::toPercentEncoding(second));
    // The first Open is awaited to its notice before the second is sent, so the two summaries
    // arrive in a known order.
    ASSERT_TRUE(callApplication(QStringLiteral("Open"), {uriList({plain}), QStringLiteral("{}")}))
        << app.output().toStdString();
    ASSERT_TRUE(waitForNotices(notifications, QStringLiteral("Summary ready"), 1))
        << noticesOf(notifications) << app.output().toStdString();
    ASSERT_TRUE(callApplication(QStringLiteral("Open"), {uriList({bookmarklet}), QStringLiteral("{}")}))
        << app.output().toStdString();
    // The decoded target is what gets selected, not the brevora: link itself.
    ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Selected article: ") + second)))
        << app.output().toStdString();
    ASSERT_TRUE(waitForNotices(notifications, QStringLiteral("Summary ready"), 2))
        << noticesOf(notifications);
    // Both addresses are stored, in url order: /owls sorts before /owls2.
    EXPECT_EQ(storedUrls(app), (QStringList{plain, second}));

    // Hostile links: nothing is stored, each refusal says why.
    ASSERT_TRUE(callApplication(
        QStringLiteral("Open"),
        {uriList({QStringLiteral("brevora:add?url=javascript%3Aalert(document.cookie)"),
                  QStringLiteral("file:///etc/passwd"), QStringLiteral("brevora:delete?url=") + plain}),
         QStringLiteral("{}")}));
    // Three URIs in one Open call give three refusals; the indexes below assume they arrive in the
    // order sent.
    ASSERT_TRUE(waitForNotices(notifications, QStringLiteral("Link refused"), 3)) << noticesOf(notifications);
    const auto refused = notifications.withSummary(QStringLiteral("Link refused"));
    // A javascript: target inside brevora:add is refused as not a web address.
    EXPECT_TRUE(refused[0].body.contains(QStringLiteral("not a web address")))
        << refused[0].body.toStdString();
    // A file: URI is refused outright.
    EXPECT_TRUE(refused[1].body.contains(QStringLiteral("Only web addresses")))
        << refused[1].body.toStdString();
    // A brevora: link with an action other than add is refused.
    EXPECT_TRUE(refused[2].body.contains(QStringLiteral("other than add"))) << refused[2].body.toStdString();
    // A refusal offers nothing to open.
    EXPECT_TRUE(refused[0].actions.isEmpty());
    // The delete link removed nothing and nothing new was stored.
    EXPECT_EQ(storedUrls(app), (QStringList{plain, second}));

    // The hot key with no link on the clipboard.
    ASSERT_TRUE(AppUnderTest::setClipboard(QStringLiteral("no link here")));
    // The registered hot key reads the clipboard, which holds no link.
    ASSERT_TRUE(AppUnderTest::pressKeys(QStringLiteral("ctrl+super+d")));
    ASSERT_TRUE(waitForNotices(notifications, QStringLiteral("Nothing to add"))) << noticesOf(notifications);

    // A page without an article: the notice names the step that failed.
    const QString empty = pages.url(QStringLiteral("/empty")).toString();
    ASSERT_TRUE(callApplication(QStringLiteral("Open"), {uriList({empty}), QStringLiteral("{}")}));
    ASSERT_TRUE(waitForNotices(notifications, QStringLiteral("Could not add the link")))
        << noticesOf(notifications) << app.output().toStdString();
    const auto failed = notifications.withSummary(QStringLiteral("Could not add the link")).constFirst();
    // The body is the address, a newline, then the failed step; startsWith leaves room for a
    // reason after the step.
    EXPECT_TRUE(failed.body.startsWith(empty + QStringLiteral("\nthe page could not be read")))
        << failed.body.toStdString();
    QTest::qWait(500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("desktop-refused-alert.png"), *main));

    // With the window active the alert is enough: no notice.
    ASSERT_TRUE(callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")}));
    // Activate must give the main window the focus before the no-notice check means anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return AppUnderTest::focusedWindow() == *main; }, 5000));
    // Notices so far; this count must not grow.
    const qsizetype before = notifications.received().size();
    ASSERT_TRUE(callApplication(QStringLiteral("Open"),
                                {uriList({QStringLiteral("ftp://example.org/file")}), QStringLiteral("{}")}));
    // A fourth refusal line in the program's output (three hostile links plus this ftp one) shows
    // the program has handled it.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return app.output().count(QStringLiteral("Link refused: ")) == 4; }, 10'000))
        << app.output().toStdString();
    // A further second lets a late notice arrive before the count is compared.
    QTest::qWait(1000);
    EXPECT_EQ(notifications.received().size(), before) << noticesOf(notifications);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("desktop-refused-alert-active.png"), *main));

    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

// Started at login in the background: no window until asked, and closing it leaves the program running for
// its hot key. Without "Start at login" closing the last window still ends it.
TEST(DesktopWindow, BackgroundStartShowsNoWindowUntilAskedAndKeepsRunningWhenStartedAtLogin)
{
    brevora::test::StagedModelService model;
    ASSERT_TRUE(saveKey());
    {
        AppUnderTest app;
        // startAtLogin on, so closing the window must leave the program running.
        prepare(app, model, true);
        ASSERT_TRUE(app.start({QStringLiteral("--background")}));
        // The library loads even though no window is shown.
        ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Library shown")))) << app.output().toStdString();
        QTest::qWait(1000);
        EXPECT_TRUE(AppUnderTest::visibleWindows(mainTitle).isEmpty());

        // Activate over the bus is how the window is asked for.
        ASSERT_TRUE(callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")}));
        const auto main = AppUnderTest::waitForWindow(mainTitle);
        ASSERT_TRUE(main) << app.output().toStdString();
        QTest::qWait(500);
        EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("desktop-background-activated.png"), *main));
        ASSERT_TRUE(AppUnderTest::closeWindow(*main));
        ASSERT_TRUE(AppUnderTest::waitForNoWindow(mainTitle));
        // No exit code within two seconds means the process has not ended.
        EXPECT_FALSE(app.waitForExit(2000).has_value()) << "still running for the hot key";

        // A second start in the background changes nothing; a plain one shows the window again.
        AppUnderTest again;
        ASSERT_TRUE(again.start({QStringLiteral("--background")}));
        EXPECT_EQ(again.waitForExit(30'000), 0) << again.output().toStdString();
        QTest::qWait(500);
        // The background second start exits 0 and still leaves no window.
        EXPECT_TRUE(AppUnderTest::visibleWindows(mainTitle).isEmpty());
        AppUnderTest shown;
        ASSERT_TRUE(shown.start());
        EXPECT_EQ(shown.waitForExit(30'000), 0) << shown.output().toStdString();
        // The plain start exits after handing over, and the running program shows its window
        // again.
        EXPECT_TRUE(AppUnderTest::waitForWindow(mainTitle)) << app.output().toStdString();
    }
    {
        AppUnderTest app;
        // The same background start, this time without startAtLogin.
        prepare(app, model, false);
        ASSERT_TRUE(app.start({QStringLiteral("--background")}));
        ASSERT_TRUE(app.waitForOutput(line(QStringLiteral("Library shown")))) << app.output().toStdString();
        ASSERT_TRUE(callApplication(QStringLiteral("Activate"), {QStringLiteral("{}")}));
        const auto main = AppUnderTest::waitForWindow(mainTitle);
        ASSERT_TRUE(main) << app.output().toStdString();
        ASSERT_TRUE(AppUnderTest::closeWindow(*main));
        // Closing the window now ends the program with exit code 0.
        EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
    }
}

} // namespace
