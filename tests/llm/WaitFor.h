#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace brevora::test {

// QCoro::waitFor for results that have no default value (Result, Status).
template <typename T>
T waitForValue(QCoro::Task<T> task)
{
    std::optional<T> result;
    QCoro::waitFor([&]() -> QCoro::Task<> { result.emplace(co_await std::move(task)); }());
    return std::move(*result);
}

} // namespace brevora::test
