#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace brevora {

class SqliteStatement;

// The text the library keeps an article's date in: UTC, to the millisecond, without a zone.
QString storedDateText(const QDateTime &date);
// The date of a column in that text; none for NULL or a text that is no such date.
std::optional<QDateTime> storedDate(const SqliteStatement &row, int column);

} // namespace brevora
