#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace brevora {

// The date an import file gives for a link, in UTC; none when the text is no date in the years
// 1970 to 9999 (exporters write 0 or nothing for an unknown date).

// A count of seconds since 1970 as bookmark and CSV exports write it; a count too large for seconds is
// read as milliseconds or microseconds, which some exporters write instead.
std::optional<QDateTime> dateFromUnixTime(QStringView text);

// An ISO 8601 date and time ("2024-01-15T10:20:30.000Z", "2023-05-10T08:30:00+0200"); one without a
// zone is taken as UTC.
std::optional<QDateTime> dateFromIsoText(const QString &text);

} // namespace brevora
