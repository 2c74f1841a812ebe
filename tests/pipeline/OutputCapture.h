#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryFile>

namespace brevora::test {

// Collects what the process writes to standard output while it lives (fd 1 goes to a file).
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    QString text() const;

private:
    QTemporaryFile m_file;
    int m_savedStdout = -1;
};

// Collects the messages of one logging category while it lives.
class LogCapture
{
public:
    explicit LogCapture(const char *category);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Messages with their level, in order.
    QList<QPair<QtMsgType, QString>> messages() const;
};

} // namespace brevora::test
