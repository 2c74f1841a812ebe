/*
 * Redirects what the process writes to standard output into a temporary file, and records the Qt
 * log messages of one category in a shared list, each only while a scoped object lives.
 * StdoutCapture swaps file descriptor 1 for the file and restores the saved descriptor on
 * destruction. LogCapture installs a global message handler that records matching messages and
 * passes every message on to the handler it replaced.
 */
#include "tests/pipeline/OutputCapture.h"

#include <QFile>
#include <QMutex>

#include <cstdio>

#include <unistd.h>

namespace brevora::test {

StdoutCapture::StdoutCapture()
{
    if (!m_file.open()) {
        qFatal("StdoutCapture: no temporary file");
    }
    // Flushing first keeps text already buffered by stdio from landing in the capture file.
    std::fflush(stdout);
    // The duplicate keeps the original output open so the destructor can put it back on descriptor
    // 1.
    m_savedStdout = dup(STDOUT_FILENO);
    dup2(m_file.handle(), STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture()
{
    std::fflush(stdout);
    dup2(m_savedStdout, STDOUT_FILENO);
    close(m_savedStdout);
}

QString StdoutCapture::text() const
{
    // Text still sitting in the stdio buffer would be missing without this flush; the file is
    // opened anew by name, so reading leaves the capture's own handle untouched.
    std::fflush(stdout);
    QFile file(m_file.fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

namespace {

// Shared by every LogCapture: constructing a second one replaces the category and clears the list.
QMutex captureMutex;
QByteArray capturedCategory;
QList<QPair<QtMsgType, QString>> captured;
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&captureMutex);
        // Messages of other categories are not recorded, but they are still forwarded below.
        if (context.category != nullptr && capturedCategory == context.category) {
            captured.append({type, message});
        }
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

} // namespace

LogCapture::LogCapture(const char *category)
{
    QMutexLocker lock(&captureMutex);
    capturedCategory = category;
    captured.clear();
    // The replaced handler is kept so that messages still reach it and the destructor can
    // reinstall it.
    previousHandler = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
    QMutexLocker lock(&captureMutex);
    capturedCategory.clear();
}

QList<QPair<QtMsgType, QString>> LogCapture::messages() const
{
    QMutexLocker lock(&captureMutex);
    return captured;
}

} // namespace brevora::test
