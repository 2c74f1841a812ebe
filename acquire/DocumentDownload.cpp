/*
 * Fetches a PDF or plain-text document over HTTP or HTTPS with a size cap and turns its bytes into
 * text. The caller takes a limit from maxBytes and passes it to download. download checks the
 * address, fetches through the shared network access manager with a transfer timeout and safe
 * redirects, and turns an oversize body, a network failure or a failing status into an error
 * message. read then extracts PDF text or decodes the body as text, refusing empty or unreadable
 * text.
 */
#include "acquire/DocumentDownload.h"

#include "acquire/HttpText.h"
#include "acquire/ReadableText.h"
#include "base/DownloadLimits.h"
#include "base/HttpFetch.h"
#include "base/NetworkAccess.h"
#include "text/DocumentTitle.h"

namespace brevora {

namespace {

// Dropping user info keeps any credentials in an address out of the error messages.
QString shown(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

Result<DocumentText> plainTextDocument(const DownloadedDocument &document)
{
    const QString text = decodeBody(document.body, document.contentType);
    // Text of whitespace alone counts as empty.
    if (text.trimmed().isEmpty()) {
        return Error{QStringLiteral("The text file %1 is empty").arg(shown(document.finalUrl))};
    }
    if (!isReadableText(text)) {
        return Error{QStringLiteral("The file %1 is not readable text: more than a tenth of it is "
                                    "replacement or control characters.")
                         .arg(shown(document.finalUrl))};
    }
    // The first line serves as the title; the whole decoded text is the body.
    return DocumentText{DocumentTitle::firstLine(text), text};
}

} // namespace

qsizetype DocumentDownload::maxBytes(DocumentType type)
{
    // Every type other than pdf, plain text included, gets the page limit.
    return type == DocumentType::pdf ? limits::documentBytes : limits::pageBytes;
}

QCoro::Task<Result<DownloadedDocument>> DocumentDownload::download(QString address, qsizetype maxBytes)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    // A relative address such as "example.org/a" has no scheme or host, so it fails here before
    // any request is made.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        co_return Error{
            QStringLiteral("Invalid URL: \"%1\" is not an absolute http or https address").arg(address)};
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(transferTimeout.count()));
    // Redirects are followed, but never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const HttpResult fetched = co_await HttpFetch::get(platform::networkAccessManager(), request, maxBytes);
    if (!fetched) {
        // Only an oversize body gets its own message naming the limit; every other failure passes
        // on the fetcher's description.
        if (fetched.error().kind == HttpFailure::Kind::tooLarge) {
            co_return Error{QStringLiteral("The document %1 is larger than %2, the limit for one document.")
                                .arg(shown(url), HttpFetch::describeSize(maxBytes))};
        }
        co_return Error{QStringLiteral("Could not load %1: %2").arg(shown(url), fetched.error().description)};
    }
    const HttpAnswer &answer = fetched.value();
    // A fetch that completed can still fail here, on an answer whose status is not a success.
    if (!answer.succeeded()) {
        co_return Error{QStringLiteral("Could not load %1: the server answered with HTTP status %2")
                            .arg(shown(url))
                            .arg(answer.status)};
    }
    // finalUrl is the address after any redirects, which plainTextDocument uses in its messages.
    co_return DownloadedDocument{answer.finalUrl, answer.header("Content-Type"), answer.body};
}

Result<DocumentText> DocumentDownload::read(DocumentType type, const DownloadedDocument &document)
{
    // The signature check catches a PDF served under a text or other type.
    if (type == DocumentType::pdf || startsAsPdf(document.body)) {
        return extractPdfText(document.body);
    }
    return plainTextDocument(document);
}

} // namespace brevora
