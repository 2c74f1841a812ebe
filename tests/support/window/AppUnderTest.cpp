/*
 * Runs the brevora binary as a child process with an environment built from a home folder, keeps
 * everything it writes in one growing text, and polls that text, the process state or the X
 * display until a condition holds or the time runs out. The static helpers drive the display
 * through separate tools (xdotool, xclip, import and the window tool), most of them through
 * runTool, where success means a normal exit with code 0.
 */
#include "tests/support/window/AppUnderTest.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTest>

#include <unistd.h>

namespace brevora::test {

namespace {

constexpr int pollMs = 50;

// Checks, then waits 50 ms with the event loop running, which is where QProcess takes in output
// and notices the child's end; with timeoutMs 100 it checks at 0, 50 and 100 ms and once more
// after the last wait.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += pollMs) {
        if (condition()) {
            return true;
        }
        QTest::qWait(pollMs);
    }
    return condition();
}

} // namespace

std::optional<QString> runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // A time-out, a crash or a non-zero code all answer none; the process is then killed and given
    // a second to end so it does not outlive the call.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

AppUnderTest::AppUnderTest()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

AppUnderTest::AppUnderTest(QString home) : m_fixedHome(std::move(home))
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

AppUnderTest::~AppUnderTest()
{
    // A program still running when the test ends is killed and waited for up to 5 s.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QProcessEnvironment AppUnderTest::environmentFor(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    // Forced over whatever the test process itself uses, which may be offscreen, so the program's
    // windows appear on the display xdotool searches.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (geteuid() == 0) {
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    }
    return environment;
}

bool AppUnderTest::start(const QStringList &arguments)
{
    QProcessEnvironment environment = environmentFor(home());
    // Inserted after the defaults, so a variable given to setEnvironment overrides HOME or an XDG
    // folder of the same name.
    environment.insert(m_environment);
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(BREVORA_BINARY_DIR "/bin/brevora"), arguments);
    return m_process.waitForStarted(10000);
}

QString AppUnderTest::output()
{
    // readAll hands over only what arrived since the last call, so the text is kept here and every
    // call adds the new part.
    m_output += QString::fromUtf8(m_process.readAll());
    return m_output;
}

bool AppUnderTest::waitForOutput(const QRegularExpression &pattern, int timeoutMs)
{
    // Matches against the whole output so far, so text written before this call satisfies it at
    // once.
    return waitUntil([&] { return pattern.match(output()).hasMatch(); }, timeoutMs);
}

bool AppUnderTest::waitForLibraryShown(int timeoutMs)
{
    return waitForOutput(QRegularExpression(QStringLiteral("Library shown: ")), timeoutMs);
}

std::optional<int> AppUnderTest::waitForExit(int timeoutMs)
{
    if (!waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs) ||
        m_process.exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    output();
    return m_process.exitCode();
}

QStringList AppUnderTest::visibleWindows(const QString &title)
{
    // Escaped and anchored, so the title Brevora does not also match a window named Brevora
    // Settings.
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    // xdotool answers 1 when nothing matches; that is an empty list here.
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--name"), pattern});
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

std::optional<QString> AppUnderTest::waitForWindow(const QString &title, int timeoutMs)
{
    QStringList windows;
    // The assignment inside the check keeps the list from the search that succeeded, so its first
    // id is answered without searching again.
    if (!waitUntil([&] { return !(windows = visibleWindows(title)).isEmpty(); }, timeoutMs)) {
        return std::nullopt;
    }
    return windows.first();
}

bool AppUnderTest::waitForNoWindow(const QString &title, int timeoutMs)
{
    return waitUntil([&] { return visibleWindows(title).isEmpty(); }, timeoutMs);
}

QString AppUnderTest::focusedWindow()
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")})
        .value_or(QString())
        .trimmed();
}

bool AppUnderTest::focus(const QString &window)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window})
        .has_value();
}

bool AppUnderTest::pressKeys(const QString &keys)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys})
        .has_value();
}

bool AppUnderTest::setClipboard(const QString &text)
{
    QProcess process;
    process.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!process.waitForStarted(5000)) {
        return false;
    }
    process.write(text.toUtf8());
    process.closeWriteChannel();
    // xclip stays behind in the background to serve the clipboard; its first process ends here.
    return process.waitForFinished(5000) && process.exitCode() == 0;
}

bool AppUnderTest::closeWindow(const QString &window)
{
    return runTool(QStringLiteral(BREVORA_X11_WINDOW_TOOL), {QStringLiteral("close"), window}).has_value();
}

bool AppUnderTest::screenshot(const QString &fileName, const QString &window)
{
    const QString folder = QStringLiteral(BREVORA_BINARY_DIR "/artifacts");
    QDir().mkpath(folder);
    return runTool(QStringLiteral("import"),
                   {QStringLiteral("-window"), window, folder + QLatin1Char('/') + fileName})
        .has_value();
}

AppUnderTest::OtherWindow::OtherWindow(const QString &title)
{
    m_process.start(QStringLiteral(BREVORA_X11_WINDOW_TOOL), {QStringLiteral("hold-focus"), title});
    // The tool prints the window id on its first line; if it does not start or print within 5 s
    // each, the id stays empty.
    if (m_process.waitForStarted(5000) && m_process.waitForReadyRead(5000)) {
        m_id = QString::fromUtf8(m_process.readLine()).trimmed();
    }
}

AppUnderTest::OtherWindow::~OtherWindow()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

} // namespace brevora::test
