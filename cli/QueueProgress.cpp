/*
 * Formats read-queue progress and writes it to standard error. On a terminal a 30-cell bar is
 * redrawn in place with a carriage return and an erase-line sequence, and only failures are
 * printed as lines above it. Off a terminal each ended article becomes one line through the
 * console sink, and no bar is drawn. finish ends the bar's line once, after the last redraw.
 */
#include "cli/QueueProgress.h"

#include "base/ConsoleSink.h"

#include <QCoreApplication>
#include <QLocale>

#include <cstdio>

namespace brevora::cli {

namespace {

// The bar is the program's own text and needs the carriage return the console sink drops.
void writeRaw(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    // Flushed at once, so a redraw shows without waiting for a line break.
    std::fflush(stderr);
}

} // namespace

QString QueueProgress::bar(int finished, int total, int width)
{
    // The product is taken in 64 bits so large counts cannot overflow, and it is clamped so a
    // finished count above the total still fits the width. Example: 617 of 1,234 at width 30 gives
    // 617 × 30 / 1234 = 15 filled cells; a total of 0 fills none.
    const int filled = total > 0 ? std::min(width, static_cast<int>(qint64(finished) * width / total)) : 0;
    // A fixed English locale writes the counts the same way everywhere: 1234 becomes "1,234".
    const QLocale locale(QLocale::English);
    return QLatin1Char('[') + QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char('-')) +
           QStringLiteral("] ") +
           QCoreApplication::translate("QueueProgress", "%1 of %2")
               .arg(locale.toString(finished), locale.toString(total));
}

QString QueueProgress::line(const QString &url, const QueueDecision &decision)
{
    switch (decision.kind) {
    case QueueDecision::Kind::done:
        return QCoreApplication::translate("QueueProgress", "read: %1").arg(url);
    case QueueDecision::Kind::tryAgain:
        return QCoreApplication::translate("QueueProgress", "will try again: %1: %2")
            .arg(url, decision.reason);
    case QueueDecision::Kind::failed:
        return QCoreApplication::translate("QueueProgress", "failed: %1: %2").arg(url, decision.reason);
    case QueueDecision::Kind::serviceBusy:
        return QCoreApplication::translate("QueueProgress", "the service asked to wait: %1: %2")
            .arg(url, decision.reason);
    case QueueDecision::Kind::stop:
        return QCoreApplication::translate("QueueProgress", "stopped: %1: %2").arg(url, decision.reason);
    }
    // Reached only for a kind outside the listed cases.
    return url;
}

void QueueProgress::articleEnded(const QString &url, const QueueDecision &decision, int finished, int total)
{
    if (!m_onTerminal) {
        ConsoleSink::writeLine(ConsoleSink::Channel::error, line(url, decision));
        return;
    }
    if (decision.kind == QueueDecision::Kind::failed) {
        // A failure stays on the screen above the bar.
        writeRaw(QStringLiteral("\r\x1b[K"));
        // The bar's line was erased first, so the failure takes its place and the bar is redrawn
        // on the line below it.
        ConsoleSink::writeLine(ConsoleSink::Channel::error, line(url, decision));
    }
    progress(finished, total);
}

void QueueProgress::progress(int finished, int total)
{
    if (!m_onTerminal) {
        return;
    }
    writeRaw(QStringLiteral("\r\x1b[K") + bar(finished, total, 30));
    // Lets finish end the line only when a bar was actually drawn.
    m_barShown = true;
}

void QueueProgress::finish()
{
    // Calling finish again, or when no bar was drawn, writes nothing.
    if (m_barShown) {
        writeRaw(QStringLiteral("\n"));
        m_barShown = false;
    }
}

} // namespace brevora::cli
