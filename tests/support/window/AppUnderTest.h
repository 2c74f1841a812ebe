#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace brevora::test {

// Runs the real brevora binary on the X display of the test (Xvfb) with a fresh HOME and XDG folders,
// collects what it writes, and drives it the way a person would: keys through xdotool, the clipboard
// through xclip, window closing as a window manager does.
class AppUnderTest
{
public:
    AppUnderTest();
    // The program on a HOME kept by the caller (a benchmark's prepared library) instead of a fresh one.
    explicit AppUnderTest(QString home);
    ~AppUnderTest();

    QString home() const { return m_fixedHome.isEmpty() ? m_home.path() : m_fixedHome; }
    // The environment the program (or its command-line sibling) gets for a HOME: the XDG folders below it,
    // the X platform.
    static QProcessEnvironment environmentFor(const QString &home);
    QString preferencesFile() const { return home() + QStringLiteral("/.config/Brevora/Brevora.conf"); }

    // A variable the program gets from the next start on, over the test's own environment.
    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }
    bool start(const QStringList &arguments = {});
    // Everything the program wrote so far (standard output and error).
    QString output();
    // Waits until a line matching the pattern has been written.
    bool waitForOutput(const QRegularExpression &pattern, int timeoutMs = 15000);
    // Waits until the program says its sidebar first shows the library (so its lines can be clicked).
    bool waitForLibraryShown(int timeoutMs = 30000);
    qint64 processId() const { return m_process.processId(); }
    // Asks the program to end, as a session ending does (SIGTERM).
    void terminate() { m_process.terminate(); }
    // Waits for the program to end; its exit code, or none on a crash or time-out.
    std::optional<int> waitForExit(int timeoutMs = 15000);

    // Visible top-level windows whose title matches exactly.
    static QStringList visibleWindows(const QString &title);
    static std::optional<QString> waitForWindow(const QString &title, int timeoutMs = 15000);
    static bool waitForNoWindow(const QString &title, int timeoutMs = 15000);
    static QString focusedWindow();
    static bool focus(const QString &window);
    static bool pressKeys(const QString &keys);
    static bool setClipboard(const QString &text);
    static bool closeWindow(const QString &window);
    // Screenshot of one window (or the whole display) into a file below the build folder's artifacts.
    static bool screenshot(const QString &fileName, const QString &window = QStringLiteral("root"));

    // A window of another program that holds the input focus; stops with the object.
    class OtherWindow
    {
    public:
        explicit OtherWindow(const QString &title);
        ~OtherWindow();
        QString id() const { return m_id; }

    private:
        QProcess m_process;
        QString m_id;
    };

private:
    QTemporaryDir m_home;
    QString m_fixedHome;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QString m_output;
};

// Runs a program to its end and answers its standard output; none when it fails.
std::optional<QString> runTool(const QString &program, const QStringList &arguments, int timeoutMs = 10000);

} // namespace brevora::test
