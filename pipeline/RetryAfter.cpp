#include "pipeline/RetryAfter.h"

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <algorithm>

namespace brevora {

namespace {

std::chrono::milliseconds capped(qint64 milliseconds)
{
    return std::chrono::milliseconds(std::clamp<qint64>(milliseconds, 0, RetryAfter::maxWait.count()));
}

} // namespace

std::optional<QDateTime> RetryAfter::parseHttpDate(QByteArrayView value)
{
    const QString text = QString::fromLatin1(value.trimmed()).simplified();
    // Day and month names are English whatever the user's language.
    const QLocale c = QLocale::c();
    const QString preferred = QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'");
    const QString rfc850 = QStringLiteral("dddd, dd-MMM-yy HH:mm:ss 'GMT'");
    const QString asctime = QStringLiteral("ddd MMM d HH:mm:ss yyyy");
    for (const QString &format : {preferred, rfc850, asctime}) {
        QDateTime parsed = c.toDateTime(text, format);
        if (!parsed.isValid()) {
            continue;
        }
        parsed.setTimeZone(QTimeZone::utc());
        // A two-digit year is read as the 1900s; one that would then lie more than 50 years back is of
        // this century.
        if (format == rfc850 && parsed.date().year() + 50 < QDate::currentDate().year()) {
            parsed = parsed.addYears(100);
        }
        return parsed;
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> RetryAfter::parse(QByteArrayView value, const QDateTime &now)
{
    const QByteArrayView trimmed = value.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    if (std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // More digits than any wait worth keeping: the longest wait.
        if (trimmed.size() > 9) {
            return maxWait;
        }
        bool ok = false;
        const qint64 seconds = trimmed.toLongLong(&ok);
        if (!ok) {
            return std::nullopt;
        }
        return capped(seconds * 1000);
    }
    const std::optional<QDateTime> date = parseHttpDate(trimmed);
    if (!date) {
        return std::nullopt;
    }
    return capped(now.msecsTo(*date));
}

} // namespace brevora
