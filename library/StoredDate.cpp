#include "library/StoredDate.h"

#include "library/SqliteConnection.h"

namespace brevora {

QString storedDateText(const QDateTime &date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> storedDate(const SqliteStatement &row, int column)
{
    if (row.isNull(column)) {
        return std::nullopt;
    }
    // Read as UTC from the start: a date read in local time first asks the system for its zone each time.
    const QString text = row.text(column);
    const QDate day = QDate::fromString(QStringView(text).left(10), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss.zzz"));
    if (!day.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(day, time, Qt::UTC);
}

} // namespace brevora
