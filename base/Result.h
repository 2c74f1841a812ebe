#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <variant>

namespace brevora {

// A failure with a readable description of what failed and why.
struct Error
{
    Error() = default;
    explicit Error(QString text) : description(std::move(text)) {}
    Error(QString text, int status, QByteArray retryAfterValue)
        : description(std::move(text)), httpStatus(status), retryAfter(std::move(retryAfterValue))
    {}

    QString description;
    // When an HTTP service refused the request: its status and its Retry-After header, so that a caller can
    // tell a failure worth trying again from one that is not. 0 and empty for every other failure.
    int httpStatus = 0;
    QByteArray retryAfter;

    friend bool operator==(const Error &, const Error &) = default;
};

// Either a value or an error; errors are values, never exceptions. A result left unread draws a warning: a
// caller with truly no use for one says so with std::ignore and says why.
template <typename T, typename E = Error>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_state(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const E &error() const { return std::get<1>(m_state); }

    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

private:
    std::variant<T, E> m_state;
};

struct Done
{
    friend bool operator==(Done, Done) = default;
};

// The outcome of an operation that yields nothing but success or an error.
template <typename E = Error>
using Status = Result<Done, E>;

} // namespace brevora
