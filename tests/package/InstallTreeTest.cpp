/*
 * Installs the build once into a temporary prefix with the CMake install step, then tests what
 * lands there. Every test shares that one tree through the suite's static members, and `SetUp`
 * fails each test when the install did not exit with 0. One test checks the file list and how the
 * desktop entry, bus service and metainfo refer to each other. Another runs the installed
 * command-line program against a local page server and a staged model service. A third compares
 * the manual pages with the programs' own `--help` output and lints them with groff.
 */
#include "settings/APIKeyManager.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempXdg.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroProcess>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

using namespace brevora;
using namespace brevora::test;

namespace {

// This key is saved through `APIKeyManager` before the installed program runs, so that program
// finds a key to send.
const QString goodKey = QStringLiteral("sk-installed-5b1e9d7c3a");

struct ProcessRun
{
    // The value -1 stands both for "not run yet" and for a process that did not exit normally.
    int exitCode = -1;
    QString out;
    QString err;
};

// Closing the write channel means a child that reads standard input sees end of input instead of
// waiting. The wait is capped at three minutes. A crash or timeout reports -1, and both output
// channels are read only after the wait and decoded as UTF-8.
ProcessRun run(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.closeWriteChannel();
    QCoro::waitFor(qCoro(process).waitForFinished(std::chrono::minutes(3)));
    return ProcessRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      QString::fromUtf8(process.readAllStandardOutput()),
                      QString::fromUtf8(process.readAllStandardError())};
}

// An unreadable or missing file gives an empty string, so it fails comparisons instead of
// throwing.
QString contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value of "key=" in an INI-style desktop or service file.
QString entryValue(const QString &text, const QString &key)
{
    // The key is escaped so that any characters in it match literally, and the multiline option
    // makes ^ and $ match at each line. Only the first matching line counts, and no match gives an
    // empty string. For example, key "Exec" on the text "Name=x\nExec=/a --b" gives "/a --b".
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1);
}

// Sorting makes the result independent of set iteration order, so two sets compare as strings, and
// a mismatch prints as two readable lists.
std::string sorted(const QSet<QString> &names)
{
    QStringList list(names.cbegin(), names.cend());
    list.sort();
    return list.join(QLatin1Char(' ')).toStdString();
}

// Everything the build installs, in a temporary prefix made once for the whole suite.
class InstallTree : public ::testing::Test
{
protected:
    // A failed `ASSERT` here only leaves this function. In that case `installRun` keeps its exit
    // code of -1, and `SetUp` then fails every test with the captured error output.
    static void SetUpTestSuite()
    {
        prefixDir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(prefixDir->isValid());
        installRun = run(QStringLiteral(BREVORA_CMAKE_COMMAND),
                         {QStringLiteral("--install"), QStringLiteral(BREVORA_BINARY_DIR),
                          QStringLiteral("--prefix"), prefixDir->path()});
    }

    // Destroying the temporary directory removes the whole installed tree.
    static void TearDownTestSuite() { prefixDir.reset(); }

    void SetUp() override { ASSERT_EQ(installRun.exitCode, 0) << installRun.err.toStdString(); }

    static QString installed(const QString &relativePath) { return prefixDir->filePath(relativePath); }

    static QString cli() { return installed(QStringLiteral("bin/brevora-cli")); }

    // The rendered manual page as plain text, each line as wide as it needs.
    static QString manualPage(const QString &name)
    {
        // A width of 400 keeps `man` from wrapping lines, so a usage line stays in one piece for
        // searching. A fixed UTF-8 locale keeps the rendering the same on every machine. The `-l`
        // option reads the given file directly instead of looking the page up.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("400"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const ProcessRun page = run(
            QStringLiteral("man"),
            {QStringLiteral("-l"), installed(QStringLiteral("share/man/man1/%1.gz").arg(name))}, environment);
        EXPECT_EQ(page.exitCode, 0) << page.err.toStdString();
        return page.out;
    }

    // Both members are shared by all tests. A test that changes the tree, as the script rename
    // does, must restore it for the tests after it.
    static inline std::unique_ptr<QTemporaryDir> prefixDir;
    static inline ProcessRun installRun;
};

} // namespace

TEST_F(InstallTree, HoldsEveryFileOfThePackageAndTheyNameOneAnother)
{
    const QStringList expected = {
        QStringLiteral("bin/brevora"),
        QStringLiteral("bin/brevora-cli"),
        QStringLiteral("share/brevora/Readability.js"),
        QStringLiteral("share/applications/org.brevora.Brevora.desktop"),
        QStringLiteral("share/icons/hicolor/scalable/apps/org.brevora.Brevora.svg"),
        QStringLiteral("share/dbus-1/services/org.brevora.Brevora.service"),
        QStringLiteral("share/metainfo/org.brevora.Brevora.metainfo.xml"),
        QStringLiteral("share/man/man1/brevora.1.gz"),
        QStringLiteral("share/man/man1/brevora-cli.1.gz"),
        QStringLiteral("share/doc/brevora/copyright"),
    };
    // Every listed file must be a non-empty regular file, and it must be executable exactly when
    // it sits under "bin/".
    for (const QString &path : expected) {
        SCOPED_TRACE(path.toStdString());
        const QFileInfo file(installed(path));
        EXPECT_TRUE(file.isFile());
        EXPECT_GT(file.size(), 0);
        EXPECT_EQ(file.isExecutable(), path.startsWith(QLatin1String("bin/")));
    }
    // The installed script must match the copy in the source tree's `node_modules` byte for byte.
    EXPECT_EQ(
        contents(installed(QStringLiteral("share/brevora/Readability.js"))),
        contents(QStringLiteral(BREVORA_SOURCE_DIR "/node_modules/@mozilla/readability/Readability.js")));

    // The desktop starts the program through the bus under the desktop entry's name, from its configured
    // place; the entry's icon and the software centre's launchable are the installed files.
    const QString desktop =
        contents(installed(QStringLiteral("share/applications/org.brevora.Brevora.desktop")));
    const QString service =
        contents(installed(QStringLiteral("share/dbus-1/services/org.brevora.Brevora.service")));
    const QString metainfo =
        contents(installed(QStringLiteral("share/metainfo/org.brevora.Brevora.metainfo.xml")));
    // These checks tie the files together: the desktop entry asks for bus activation, the
    // service's name matches the desktop entry's base name, and the service starts the configured
    // install path with `--background`.
    EXPECT_EQ(entryValue(desktop, QStringLiteral("DBusActivatable")), QStringLiteral("true"));
    EXPECT_EQ(entryValue(service, QStringLiteral("Name")), QStringLiteral("org.brevora.Brevora"));
    EXPECT_EQ(entryValue(service, QStringLiteral("Exec")),
              QStringLiteral(BREVORA_INSTALL_BINDIR "/brevora --background"));
    // The icon name plus ".svg" must equal the installed icon file's name.
    EXPECT_EQ(entryValue(desktop, QStringLiteral("Icon")) + QStringLiteral(".svg"),
              QStringLiteral("org.brevora.Brevora.svg"));
    EXPECT_TRUE(metainfo.contains(
        QStringLiteral("<launchable type=\"desktop-id\">org.brevora.Brevora.desktop</launchable>")));
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<release version=\"" BREVORA_VERSION "\"")));
    EXPECT_FALSE(metainfo.contains(QLatin1Char('@')) || service.contains(QLatin1Char('@')));
}

TEST_F(InstallTree, TheInstalledCliReadsAPageWithTheScriptBesideIt)
{
    TempXdg xdg;
    StagedModelService model;
    LocalHttpServer pages;
    pages.serveFolder(QStringLiteral("/pages"), QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages"));
    {
        // The braces close the `QSettings` object so its values are on disk before the child
        // process starts.
        QSettings preferences(xdg.settingsFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
        preferences.setValue(QStringLiteral("openAIModel"), QStringLiteral("gpt-4o"));
    }
    APIKeyManager keys;
    ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(goodKey)));
    const QString page = pages.url(QStringLiteral("/pages/heise/source.html")).toString();

    // The "add" command reads the page, and its standard output must show the page's title.
    const ProcessRun read = run(cli(), {QStringLiteral("add"), page});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_TRUE(read.out.contains(QStringLiteral("Title: 1Password für Mac generiert Einmal-Passwörter")))
        << read.out.toStdString();

    // Without the installed script the page is not read, even though the build folder has one.
    const QString script = installed(QStringLiteral("share/brevora/Readability.js"));
    // The script is moved aside, and it is moved back before any result is checked, so a failing
    // check cannot leave later tests without it.
    const QString aside = script + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(script, aside));
    // A query string makes this a different address from the one read in the first run.
    const ProcessRun without =
        run(cli(),
            {QStringLiteral("add"), pages.url(QStringLiteral("/pages/heise/source.html?again")).toString()});
    ASSERT_TRUE(QFile::rename(aside, script));
    // The program must fail with exit code 1 and name the missing script in its error output.
    EXPECT_EQ(without.exitCode, 1) << without.err.toStdString();
    EXPECT_TRUE(without.err.contains(QStringLiteral("Readability.js"))) << without.err.toStdString();
}

TEST_F(InstallTree, TheManualPagesDescribeEveryCommandAndOptionTheProgramsHave)
{
    // The commands brevora-cli --help lists, and each one's usage line as its own --help gives it.
    const ProcessRun overview = run(cli(), {QStringLiteral("--help")});
    ASSERT_EQ(overview.exitCode, 0);
    // This keeps the text after "Commands:\n" up to the first blank line.
    const QString commandList =
        overview.out.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QSet<QString> commands;
    // A command line in that list starts with two spaces and then a name made of lower-case
    // letters and hyphens.
    const QRegularExpression commandLine(QStringLiteral("^  ([a-z-]+)"), QRegularExpression::MultilineOption);
    for (auto match = commandLine.globalMatch(commandList); match.hasNext();) {
        commands.insert(match.next().captured(1));
    }
    // Requiring at least five commands guards against the pattern silently matching nothing, which
    // would make the loops below vacuous.
    ASSERT_GE(commands.size(), 5) << overview.out.toStdString();

    // Spaces and line breaks as one space, so that a usage line compares with the formatted page.
    const QString cliPage = manualPage(QStringLiteral("brevora-cli.1")).simplified();
    for (const QString &command : commands) {
        SCOPED_TRACE(command.toStdString());
        const ProcessRun help = run(cli(), {command, QStringLiteral("--help")});
        ASSERT_EQ(help.exitCode, 0);
        // The usage text is whatever follows "Usage: " on the first line of the command's help.
        const QString usage = help.out.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral("Usage: "), 1);
        ASSERT_FALSE(usage.isEmpty()) << help.out.toStdString();
        EXPECT_TRUE(cliPage.contains(usage.simplified())) << usage.toStdString();
    }
    // No section for a command the program no longer has.
    QSet<QString> sections;
    // Each ".SS" line of the page's source names one command. Comparing the sorted sets catches
    // both a command without a section and a section without a command.
    const QRegularExpression section(QStringLiteral("^\\.SS (\\S+)$"), QRegularExpression::MultilineOption);
    for (auto match =
             section.globalMatch(contents(QStringLiteral(BREVORA_SOURCE_DIR "/resources/brevora-cli.1")));
         match.hasNext();) {
        sections.insert(match.next().captured(1));
    }
    EXPECT_EQ(sorted(sections), sorted(commands));

    // The window program's options, from its own --help.
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window program print its help without a display.
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProcessRun windowHelp =
        run(installed(QStringLiteral("bin/brevora")), {QStringLiteral("--help")}, offscreen);
    ASSERT_EQ(windowHelp.exitCode, 0) << windowHelp.err.toStdString();
    const QString windowPage = manualPage(QStringLiteral("brevora.1"));
    // This matches an indented option line, skips an optional short form such as "-h, ", and
    // captures the long name.
    const QRegularExpression option(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z-]+)"),
                                    QRegularExpression::MultilineOption);
    int options = 0;
    // `++options` runs once per match, so `options` counts the options that were checked.
    for (auto match = option.globalMatch(windowHelp.out); match.hasNext(); ++options) {
        const QString name = match.next().captured(1);
        EXPECT_TRUE(windowPage.contains(name)) << name.toStdString();
    }
    EXPECT_GE(options, 2) << windowHelp.out.toStdString();

    // Both format without a warning from the formatter.
    for (const QString &name : {QStringLiteral("brevora.1"), QStringLiteral("brevora-cli.1")}) {
        // `-ww` enables all warnings and `-z` discards the output, so any text on standard error
        // counts as a warning.
        const ProcessRun lint =
            run(QStringLiteral("groff"), {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"),
                                          QStringLiteral(BREVORA_SOURCE_DIR "/resources/") + name});
        EXPECT_EQ(lint.exitCode, 0);
        EXPECT_EQ(lint.err, QString()) << name.toStdString();
    }
}
