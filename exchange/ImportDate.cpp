/*
 * Turns import date text into UTC dates, rejecting anything not after 1970 or past year 9999.
 */
#include "exchange/ImportDate.h"

namespace brevora {

namespace {

constexpr qint64 lastSecond = 253402300799; // 9999-12-31T23:59:59Z

std::optional<QDateTime> inRange(const QDateTime &date)
{
    if (!date.isValid() || date.toSecsSinceEpoch() <= 0 || date.toSecsSinceEpoch() > lastSecond) {
        return std::nullopt;
    }
    return date.toUTC();
}

} // namespace

std::optional<QDateTime> dateFromUnixTime(QStringView text)
{
    bool isNumber = false;
    qint64 count = text.trimmed().toLongLong(&isNumber);
    if (!isNumber || count <= 0) {
        return std::nullopt;
    }
    qint64 milliseconds = 0;
    // The count's size picks its unit: 1700000000 is seconds, times 1000; 1700000000000 exceeds
    // lastSecond so it is milliseconds; 1700000000000000 is microseconds, divided by 1000.
    if (count <= lastSecond) {
        milliseconds = count * 1000;
    } else if (count / 1000 <= lastSecond) {
        milliseconds = count;
    } else if (count / 1'000'000 <= lastSecond) {
        milliseconds = count / 1000;
    } else {
        return std::nullopt;
    }
    return inRange(QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC));
}

std::optional<QDateTime> dateFromIsoText(const QString &text)
{
    QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    // Text without a zone parses as local time; relabelling it as UTC keeps its clock reading.
    if (date.timeSpec() == Qt::LocalTime) {
        date.setTimeSpec(Qt::UTC);
    }
    return inRange(date);
}

} // namespace brevora
