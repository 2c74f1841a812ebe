#pragma once

#include "base/Result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <variant>

namespace brevora {

// The title fetcher's own failures.
enum class TitleFetcherError
{
    invalidURL,
    invalidResponse,
    invalidData,
    titleNotFound,
};

QString describe(TitleFetcherError error);

// The identity under which page titles are fetched: a desktop browser's.
inline constexpr char browserUserAgent[] =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, "
    "like Gecko) Chrome/58.0.3029.110 Safari/537.3";

// Why a title could not be fetched: the fetcher's own error, or the HTTP client's or the
// parser's failure with its text.
struct TitleFetchFailure
{
    std::variant<TitleFetcherError, Error> reason;

    std::optional<TitleFetcherError> fetcherError() const;
    QString description() const;

    friend bool operator==(const TitleFetchFailure &, const TitleFetchFailure &) = default;
};

// Downloads a page over HTTP (redirects followed, 60-second time-out, at most limits::pageBytes) and
// answers the normalised text of its first title element. Only a 200 answer of type text/html in valid
// UTF-8 counts.
QCoro::Task<Result<QString, TitleFetchFailure>> fetchPageTitle(QString address);

} // namespace brevora
