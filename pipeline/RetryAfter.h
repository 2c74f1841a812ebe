#pragma once

#include <QByteArrayView>
#include <QDateTime>

#include <chrono>
#include <optional>

namespace brevora {

// How long a service's Retry-After header asks a client to wait: a number of seconds, or an HTTP date
// (the preferred form "Sun, 06 Nov 1994 08:49:37 GMT", and the obsolete RFC 850 and asctime forms). A date
// in the past asks for no wait. None when the value is neither. The wait never exceeds maxWait: a service
// that names a day or a year is asked again after that.
class RetryAfter
{
public:
    static constexpr std::chrono::milliseconds maxWait{std::chrono::hours(1)};

    static std::optional<std::chrono::milliseconds> parse(QByteArrayView value, const QDateTime &now);
    // The HTTP date, in UTC; none when the text is none of the three forms.
    static std::optional<QDateTime> parseHttpDate(QByteArrayView value);
};

} // namespace brevora
