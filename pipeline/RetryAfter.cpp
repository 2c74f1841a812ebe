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
    // The day's name adds nothing to the date, and a two-digit year read as the 1900s would not match it.
    const qsizetype firstSpace = text.indexOf(QLatin1Char(' '));
    if (firstSpace < 0) {
        return std::nullopt;
    }
    const QString dayName = text.left(firstSpace);
    const QString rest = text.mid(firstSpace + 1);
    const bool named = dayName.endsWith(QLatin1Char(','));
    // Month names are English whatever the user's language.
    const QLocale c = QLocale::c();
    const struct
    {
        bool afterComma;
        QString format;
        bool twoDigitYear;
    } forms[] = {
        {true, QStringLiteral("dd MMM yyyy HH:mm:ss 'GMT'"), false}, // Sun, 06 Nov 1994 08:49:37 GMT
        {true, QStringLiteral("dd-MMM-yy HH:mm:ss 'GMT'"), true},    // Sunday, 06-Nov-94 08:49:37 GMT
        {false, QStringLiteral("MMM d HH:mm:ss yyyy"), false},       // Sun Nov  6 08:49:37 1994
    };
    for (const auto &[afterComma, format, twoDigitYear] : forms) {
        if (afterComma != named) {
            continue;
        }
        QDateTime parsed = c.toDateTime(rest, format);
        if (!parsed.isValid()) {
            continue;
        }
        parsed.setTimeZone(QTimeZone::utc());
        // A two-digit year is read as the 1900s; one that would then lie more than 50 years back is of
        // this century.
        if (twoDigitYear && parsed.date().year() + 50 < QDate::currentDate().year()) {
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
