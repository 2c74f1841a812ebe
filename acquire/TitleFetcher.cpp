/*
 * Fetches a page and pulls out its title. fetchPageTitle runs its checks in order (address,
 * scheme, transport, status, media type, UTF-8 validity, parsing, title text), and the first check
 * that fails becomes a TitleFetchFailure. The fetcher's own errors map to fixed texts through
 * describe. Transport and parser failures carry their own text in Error, and description answers
 * whichever of the two the variant holds.
 */
#include "acquire/TitleFetcher.h"

#include "base/DownloadLimits.h"
#include "base/HttpFetch.h"
#include "base/NetworkAccess.h"
#include "text/GumboDocument.h"

#include <QNetworkRequest>
#include <QUrl>

namespace brevora {

namespace {

constexpr int timeoutMs = 60'000;

TitleFetchFailure failure(TitleFetcherError error)
{
    return TitleFetchFailure{error};
}

// Decoding replaces every invalid sequence, so only valid UTF-8 survives the round trip unchanged.
// A leading byte-order mark is dropped by decoding and is valid, so it is left out of the comparison.
bool isValidUtf8(const QByteArray &bytes)
{
    const QByteArrayView withoutMark =
        bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : bytes;
    return QString::fromUtf8(withoutMark).toUtf8() == withoutMark;
}

// The media type without its parameters ("text/html" of "text/html; charset=utf-8").
QByteArray mediaType(const QByteArray &contentType)
{
    const qsizetype parameters = contentType.indexOf(';');
    // Case and surrounding spaces are dropped, so "Text/HTML ; charset=x" gives "text/html".
    return (parameters < 0 ? contentType : contentType.left(parameters)).trimmed().toLower();
}

} // namespace

QString describe(TitleFetcherError error)
{
    switch (error) {
    case TitleFetcherError::invalidURL:
        return QStringLiteral("The page address is not a valid URL.");
    case TitleFetcherError::invalidResponse:
        return QStringLiteral("The server did not answer the page with HTTP status 200.");
    case TitleFetcherError::invalidData:
        return QStringLiteral("The page is not an HTML document in UTF-8.");
    case TitleFetcherError::titleNotFound:
        return QStringLiteral("The page has no title.");
    }
    // Reached only for a value outside the listed cases, such as one cast from an integer.
    return {};
}

std::optional<TitleFetcherError> TitleFetchFailure::fetcherError() const
{
    if (const auto *error = std::get_if<TitleFetcherError>(&reason)) {
        return *error;
    }
    return std::nullopt;
}

QString TitleFetchFailure::description() const
{
    if (const auto error = fetcherError()) {
        return describe(*error);
    }
    // When the variant holds no TitleFetcherError it holds an Error, so this get cannot throw.
    return std::get<Error>(reason).description;
}

QCoro::Task<Result<QString, TitleFetchFailure>> fetchPageTitle(QString address)
{
    const QUrl url(address, QUrl::StrictMode);
    // StrictMode rejects addresses with invalid characters instead of correcting them. A
    // scheme-less address such as "example.org/page" is relative and fails here as well.
    if (address.isEmpty() || !url.isValid() || url.isRelative()) {
        co_return failure(TitleFetcherError::invalidURL);
    }
    // Anything but HTTP could not give an HTTP answer; other schemes (files, say) are not read.
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        co_return failure(TitleFetcherError::invalidResponse);
    }

    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // Redirects are followed except one from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("User-Agent", QByteArray(browserUserAgent));
    const HttpResult fetched =
        co_await HttpFetch::get(platform::networkAccessManager(), std::move(request), limits::pageBytes);
    if (!fetched) {
        co_return TitleFetchFailure{Error{fetched.error().description}};
    }
    const HttpAnswer &answer = fetched.value();
    // Redirects have already been followed at this point, so only the final answer's status is
    // checked.
    if (answer.status != 200) {
        co_return failure(TitleFetcherError::invalidResponse);
    }
    if (mediaType(answer.header("Content-Type")) != "text/html") {
        co_return failure(TitleFetcherError::invalidData);
    }
    const QByteArray &body = answer.body;
    // A page of the right type that is not valid UTF-8 is refused, not decoded with another
    // encoding.
    if (!isValidUtf8(body)) {
        co_return failure(TitleFetcherError::invalidData);
    }

    const auto document = GumboDocument::parse(std::string_view(body.constData(), std::size_t(body.size())));
    if (!document) {
        co_return TitleFetchFailure{Error{QStringLiteral("The HTML parser built no document.")}};
    }
    const GumboNode *titleElement = document->firstElement(GUMBO_TAG_TITLE);
    // An empty normalised text is treated like a missing title element.
    const std::string title = titleElement ? GumboDocument::normalisedText(*titleElement) : std::string();
    if (title.empty()) {
        co_return failure(TitleFetcherError::titleNotFound);
    }
    co_return QString::fromUtf8(title.data(), qsizetype(title.size()));
}

} // namespace brevora
