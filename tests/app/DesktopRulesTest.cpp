/*
 * Checks two desktop rules without starting the program. NotificationPolicy::noticeFor is given
 * one DesktopEvent per case, and its Notice is compared field by field: summary, body, actions and
 * context. It is then given the same kinds of event with an active window, to show that no notice
 * is made. The start-at-login tests drive SettingsForm against a Settings file and config home
 * supplied by TempXdg. They read the autostart entry back, run desktop-file-validate on it, and
 * reopen Settings to see what choice was saved.
 */
#include "platform/AutostartEntry.h"
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"
#include "tests/support/TempXdg.h"
#include "ui/settings/SettingsForm.h"
#include "ui/shell/NotificationPolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

using namespace brevora;
using Kind = DesktopEvent::Kind;

namespace {

// Builds an event of the given kind; url, title and detail default to empty strings, which the
// cases use to mean "not known", so an addFailed with no url gets no Open action.
DesktopEvent event(Kind kind, QString url = {}, QString title = {}, QString detail = {})
{
    DesktopEvent made{kind};
    made.url = std::move(url);
    made.title = std::move(title);
    made.detail = std::move(detail);
    return made;
}

// Queue runs carry counts instead of text and the policy writes them into the body: queueRun(1, 2)
// gives "1 article(s) read, 2 failed." while queueRun(4, 0) leaves the failed clause out.
DesktopEvent queueRun(int read, int failed)
{
    DesktopEvent made{Kind::queueFinished};
    made.read = read;
    made.failed = failed;
    return made;
}

// The only action any expected notice carries, id "open" with label "Open"; rows that must offer
// nothing to open expect an empty action list.
const platform::Notice::Action open{QStringLiteral("open"), QStringLiteral("Open")};
const QString story = QStringLiteral("https://example.org/story");

// One row of the table; name is streamed into every assertion so a failure says which row broke.
struct PolicyCase
{
    const char *name;
    DesktopEvent event;
    platform::Notice expected;
};

TEST(NotificationPolicy, EachBackgroundEventBecomesItsNotice)
{
    // Expected notices are written as summary, body, actions, context. In every row the context is
    // the stored address the Open action works on, so it is empty wherever the actions are. A
    // missing title falls back to the address, a title with markup comes back HTML-escaped, and an
    // addFailed body is the address or title, a newline, then the detail.
    const PolicyCase cases[] = {
        {"summary ready, with the title and the Open action",
         event(Kind::summaryReady, story, QStringLiteral("Owls at night")),
         {QStringLiteral("Summary ready"), QStringLiteral("Owls at night"), {open}, story}},
        {"summary ready without a title names the address",
         event(Kind::summaryReady, story),
         {QStringLiteral("Summary ready"), story, {open}, story}},
        {"a title with markup is shown as text",
         event(Kind::summaryReady, story, QStringLiteral("<b>Bold</b> & <a href=\"x\">link</a>")),
         {QStringLiteral("Summary ready"),
          QStringLiteral("&lt;b&gt;Bold&lt;/b&gt; &amp; &lt;a href=&quot;x&quot;&gt;link&lt;/a&gt;"),
          {open},
          story}},
        {"a failed read names the step and why, and opens the article",
         event(Kind::addFailed, story, {}, QStringLiteral("the summary could not be made: no key")),
         {QStringLiteral("Could not add the link"),
          story + QStringLiteral("\nthe summary could not be made: no key"),
          {open},
          story}},
        {"a link never stored has nothing to open",
         event(Kind::addFailed, {}, QStringLiteral("https://gone.example/"), QStringLiteral("no answer")),
         {QStringLiteral("Could not add the link"),
          QStringLiteral("https://gone.example/\nno answer"),
          {},
          {}}},
        {"nothing to add",
         event(Kind::nothingToAdd),
         {QStringLiteral("Nothing to add"), QStringLiteral("No link was found in the clipboard."), {}, {}}},
        {"a refused link says why",
         event(Kind::linkRefused, {}, {}, QStringLiteral("Only web addresses.")),
         {QStringLiteral("Link refused"), QStringLiteral("Only web addresses."), {}, {}}},
        {"import counts",
         event(Kind::importFinished, {}, {}, QStringLiteral("Imported a.csv: 3 added")),
         {QStringLiteral("Import finished"), QStringLiteral("Imported a.csv: 3 added"), {}, {}}},
        {"import failure",
         event(Kind::importFailed, {}, {}, QStringLiteral("a.csv could not be read")),
         {QStringLiteral("Import failed"), QStringLiteral("a.csv could not be read"), {}, {}}},
        {"queue run, all read",
         queueRun(4, 0),
         {QStringLiteral("Reading queue finished"), QStringLiteral("4 article(s) read."), {}, {}}},
        {"queue run with failures",
         queueRun(1, 2),
         {QStringLiteral("Reading queue finished"), QStringLiteral("1 article(s) read, 2 failed."), {}, {}}},
    };
    for (const PolicyCase &given : cases) {
        // No window is active here, so each case must produce a notice; the window's address is
        // left empty.
        const auto notice = NotificationPolicy::noticeFor(given.event, WindowState{false, QString()});
        // ASSERT rather than EXPECT, because the lines below dereference notice and an empty
        // optional must stop the loop first.
        ASSERT_TRUE(notice.has_value()) << given.name;
        EXPECT_EQ(notice->summary, given.expected.summary) << given.name;
        EXPECT_EQ(notice->body, given.expected.body) << given.name;
        EXPECT_EQ(notice->actions, given.expected.actions) << given.name;
        EXPECT_EQ(notice->context, given.expected.context) << given.name;
    }
}

TEST(NotificationPolicy, AnActiveWindowGetsNoNotice)
{
    for (const DesktopEvent &given :
         {event(Kind::summaryReady, story, QStringLiteral("Owls")), event(Kind::nothingToAdd),
          event(Kind::addFailed, story, {}, QStringLiteral("why")), event(Kind::linkRefused),
          event(Kind::importFinished), queueRun(1, 0)}) {
        // An active window suppresses the notice whether or not its state carries the article's
        // address; the third call keeps the address but marks the window inactive, so the
        // suppression comes from the flag alone.
        EXPECT_FALSE(NotificationPolicy::noticeFor(given, WindowState{true, story}).has_value());
        EXPECT_FALSE(NotificationPolicy::noticeFor(given, WindowState{true, QString()}).has_value());
        // Shown in a window that is not the active one is not seen.
        EXPECT_TRUE(NotificationPolicy::noticeFor(given, WindowState{false, story}).has_value());
    }
}

TEST(StartAtLogin, TheSettingWritesAndRemovesTheAutostartEntry)
{
    // TempXdg supplies both the settings file and the config home, and the form works on this
    // Settings object and key manager.
    test::TempXdg xdg;
    Settings settings(xdg.settingsFile());
    APIKeyManager keys;
    SettingsForm form(settings, keys);
    const QString entry = xdg.configHome() + QStringLiteral("/autostart/org.brevora.Brevora.desktop");
    // The autostart code must resolve its path from the same config home, or the checks below
    // would read a different file than the one written.
    ASSERT_EQ(platform::AutostartEntry::path(), entry);
    // The setting starts off in a fresh config home.
    EXPECT_FALSE(form.startAtLogin());

    ASSERT_TRUE(form.setStartAtLogin(true));
    EXPECT_TRUE(form.startAtLogin());
    // A success leaves no problem text behind.
    EXPECT_TRUE(form.startAtLoginProblem().isEmpty());
    QFile written(entry);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // Matched with the surrounding newlines so each key must stand on its own line; Exec must be
    // exactly "brevora --background".
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=brevora --background\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    QProcess validate;
    // Merged channels put anything the validator writes to stderr into readAll, so a warning fails
    // the empty-output check even when the exit code is 0.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    // Waits up to ten seconds; if the tool cannot be started, waitForFinished returns false and
    // the test stops here.
    ASSERT_TRUE(validate.waitForFinished(10'000));
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_EQ(validate.readAll(), QByteArray()) << "desktop-file-validate is silent on a clean entry";
    // The choice is kept for the next start.
    EXPECT_TRUE(Settings(xdg.settingsFile()).startAtLogin());

    // Turned on again over an entry already there: the same entry.
    ASSERT_TRUE(form.setStartAtLogin(true));
    // Turning it on a second time still succeeds and leaves the entry in place.
    EXPECT_TRUE(QFileInfo::exists(entry));

    // Off removes the file and clears both the form's value and the stored setting.
    ASSERT_TRUE(form.setStartAtLogin(false));
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(form.startAtLogin());
    EXPECT_FALSE(Settings(xdg.settingsFile()).startAtLogin());
    // Off with no entry there is no failure.
    EXPECT_TRUE(form.setStartAtLogin(false));
}

TEST(StartAtLogin, AnEntryThatCannotBeWrittenLeavesTheSettingOffAndSaysWhy)
{
    test::TempXdg xdg;
    Settings settings(xdg.settingsFile());
    APIKeyManager keys;
    SettingsForm form(settings, keys);
    // A file where the autostart folder should be.
    ASSERT_TRUE(QDir().mkpath(xdg.configHome()));
    // mkpath made the config home; a plain file named autostart now stands where the entry's
    // folder must be created.
    QFile blocker(xdg.configHome() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    // The write fails, so setStartAtLogin reports false and neither the form nor a reopened
    // Settings records the choice as on.
    EXPECT_FALSE(form.setStartAtLogin(true));
    EXPECT_FALSE(form.startAtLogin());
    EXPECT_FALSE(Settings(xdg.settingsFile()).startAtLogin());
    // The problem text must name the blocked path; what it said instead is printed on failure.
    EXPECT_TRUE(form.startAtLoginProblem().contains(xdg.configHome() + QStringLiteral("/autostart")))
        << form.startAtLoginProblem().toStdString();
}

} // namespace
