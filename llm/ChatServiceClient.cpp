/*
 * Sends chat-completion and model-list requests to the configured service as coroutines over Qt
 * networking. Each public call goes through a private sender that first asks prepareRequest for a
 * request carrying the key, then awaits HttpFetch with the answer-size limit, then turns transport
 * failures and error statuses into readable Errors. The public wrappers pass every result through
 * withoutKey, which replaces the key in any error text. An address error kept from construction is
 * returned by every request before anything is sent.
 */
#include "llm/ChatServiceClient.h"

#include "llm/ChatStreamDecoder.h"
#include "llm/ModelList.h"

#include "base/DownloadLimits.h"
#include "base/HttpFetch.h"
#include "base/NetworkAccess.h"
#include "settings/APIKeyFormat.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

namespace brevora {

namespace {

Error answerTooLarge()
{
    return Error{QStringLiteral("The chat service's answer is larger than %1, the limit for one answer.")
                     .arg(HttpFetch::describeSize(limits::modelAnswerBytes))};
}

// Reads the error text from a body shaped {"error":{"message":...}} or {"error":"..."}; any other
// body, including one that is not JSON, gives an empty string, which the caller replaces with the
// status line.
QString serviceErrorMessage(const QByteArray &body)
{
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error"));
    if (error.isObject()) {
        return error.toObject().value(QStringLiteral("message")).toString();
    }
    return error.toString();
}

} // namespace

ChatServiceClient::ChatServiceClient(const ModelEndpoint &endpoint)
    : ChatServiceClient(endpoint.key, endpoint.baseAddress)
{}

// Keeps either the address or its error; when m_addressProblem is set, prepareRequest returns it
// first and m_baseUrl is never used.
ChatServiceClient::ChatServiceClient(QString apiKey, Result<QUrl> baseUrl) : m_apiKey(std::move(apiKey))
{
    if (baseUrl) {
        m_baseUrl = std::move(baseUrl).value();
    } else {
        m_addressProblem = baseUrl.error();
    }
}

bool ChatServiceClient::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QUrl ChatServiceClient::endpoint(const QString &path) const
{
    QUrl url = m_baseUrl;
    QString prefix = url.path();
    while (prefix.endsWith(QLatin1Char('/'))) {
        prefix.chop(1);
    }
    url.setPath(prefix + path);
    return url;
}

QString ChatServiceClient::shownAddress() const
{
    // An invalid address has no text of its own; its error quotes what it was made from.
    return m_baseUrl.isValid() ? m_baseUrl.toDisplayString(QUrl::RemoveUserInfo) : m_baseUrl.errorString();
}

// The checks run in order: stored address error, then scheme and host, then the key's format, then
// the http rule; only a request that passes all of them gets the Authorization header.
Result<QNetworkRequest> ChatServiceClient::prepareRequest(const QString &path) const
{
    if (m_addressProblem) {
        return *m_addressProblem;
    }
    const QUrl url = endpoint(path);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        return Error{QStringLiteral("The chat service address \"%1\" is not an http or https address.")
                         .arg(shownAddress())};
    }
    if (const Status<> sendable = APIKeyFormat::checkSendable(m_apiKey); !sendable) {
        return sendable.error();
    }
    // Plain http is accepted only for a loopback host; any other host has to use https before the
    // key is attached.
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host())) {
        return Error{
            QStringLiteral("Refusing to send the API key to %1 over plain http: use https, or http only "
                           "to a server on this computer (localhost, 127.0.0.1, ::1).")
                .arg(url.host())};
    }
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + m_apiKey.toUtf8());
    // The transfer timeout fails the request when no bytes move for that many milliseconds, not
    // after a total time.
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    // A redirect would carry the key to an address nobody checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

template <typename T>
Result<T> ChatServiceClient::withoutKey(Result<T> result) const
{
    // A success or a client without a key passes through unchanged; replacing an empty key would
    // put the marker between every character.
    if (result || m_apiKey.isEmpty()) {
        return result;
    }
    // Every occurrence of the key in the description is replaced; with key XYZ, "bad key XYZ"
    // becomes "bad key [API key]".
    Error scrubbed = result.error();
    scrubbed.description.replace(m_apiKey, QStringLiteral("[API key]"));
    return scrubbed;
}

// Only size and time-out failures get their own wording; an invalid address and no answer share
// the generic text with the transport's own description. The time-out is shown in seconds, so
// 60000 ms reads as 60.
Error ChatServiceClient::describeFailure(const HttpFailure &failure) const
{
    switch (failure.kind) {
    case HttpFailure::Kind::tooLarge:
        return answerTooLarge();
    case HttpFailure::Kind::timedOut:
        return Error{QStringLiteral("The chat service at %1 did not answer within %2 seconds.")
                         .arg(shownAddress())
                         .arg(static_cast<double>(m_timeout.count()) / 1000.0)};
    case HttpFailure::Kind::invalidAddress:
    case HttpFailure::Kind::noAnswer:
        break;
    }
    return Error{QStringLiteral("The request to the chat service at %1 failed: %2")
                     .arg(shownAddress(), failure.description)};
}

// The service's own message wins over the status line; without one, status 429 with reason "Too
// Many Requests" gives "...HTTP status 429 (Too Many Requests)." The status and the Retry-After
// header go along in the Error.
Error ChatServiceClient::describeErrorStatus(const HttpAnswer &answer)
{
    QString message = serviceErrorMessage(answer.body);
    if (message.isEmpty()) {
        message = QStringLiteral("The chat service answered with HTTP status %1%2.")
                      .arg(answer.status)
                      .arg(answer.reasonPhrase.isEmpty() ? QString()
                                                         : QStringLiteral(" (%1)").arg(answer.reasonPhrase));
    }
    return Error{std::move(message), answer.status, answer.header("Retry-After")};
}

// The public calls only add the key scrub; the requests themselves are made in the private
// senders.
QCoro::Task<Status<>> ChatServiceClient::streamChat(ChatRequest request, PieceHandler onPiece)
{
    co_return withoutKey(co_await sendStreamed(std::move(request), std::move(onPiece)));
}

QCoro::Task<Result<ChatCompletion>> ChatServiceClient::completeChat(ChatRequest request)
{
    co_return withoutKey(co_await sendOneShot(std::move(request)));
}

// Succeeds when the service answers the model list with the key; the list body itself is
// discarded.
QCoro::Task<Status<>> ChatServiceClient::listModels()
{
    const Result<QByteArray> answered = withoutKey(co_await askForModels());
    if (!answered) {
        co_return answered.error();
    }
    co_return Done{};
}

QCoro::Task<Result<QStringList>> ChatServiceClient::modelIds()
{
    const Result<QByteArray> answered = withoutKey(co_await askForModels());
    if (!answered) {
        co_return answered.error();
    }
    co_return parseModelList(answered.value());
}

QCoro::Task<Status<>> ChatServiceClient::sendStreamed(ChatRequest request, PieceHandler onPiece)
{
    Result<QNetworkRequest> prepared = prepareRequest(chatCompletionsPath);
    if (!prepared) {
        co_return prepared.error();
    }
    QNetworkRequest &networkRequest = prepared.value();
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    networkRequest.setRawHeader("Accept", "text/event-stream");
    // The decoder lives in the coroutine frame until the fetch finishes, so the callback's
    // reference to it stays valid.
    ChatStreamDecoder decoder(std::move(onPiece));
    const HttpResult answered = co_await HttpFetch::postStreamed(
        platform::networkAccessManager(), std::move(networkRequest), request.toJson(true),
        limits::modelAnswerBytes, [&decoder](const QByteArray &piece) {
            decoder.feed(piece);
            // The callback answers true only while the decoder has neither seen the end nor
            // failed.
            return !decoder.isFinished() && !decoder.failure();
        });

    // What the stream said comes first: the text that fits in the limit counts even when the answer
    // then grew past it.
    if (decoder.failure()) {
        co_return Error{decoder.failure()->description};
    }
    if (decoder.isFinished()) {
        co_return Done{};
    }
    // A transport failure counts only now, after a stream that ended or failed in its own content
    // has already returned above.
    if (!answered) {
        co_return describeFailure(answered.error());
    }
    // An error status arrives as a normal answer, so it is checked apart from transport failures.
    if (!answered.value().succeeded()) {
        co_return describeErrorStatus(answered.value());
    }
    // Several compatible services end the stream without "[DONE]"; a whole response whose last choice
    // has finished is a complete answer all the same.
    if (decoder.lastChoiceFinished()) {
        co_return Done{};
    }
    co_return Error{QStringLiteral("The chat service's answer ended before it was complete.")};
}

QCoro::Task<Result<ChatCompletion>> ChatServiceClient::sendOneShot(ChatRequest request)
{
    Result<QNetworkRequest> prepared = prepareRequest(chatCompletionsPath);
    if (!prepared) {
        co_return prepared.error();
    }
    QNetworkRequest &networkRequest = prepared.value();
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const HttpResult answered =
        co_await HttpFetch::post(platform::networkAccessManager(), std::move(networkRequest),
                                 request.toJson(false), limits::modelAnswerBytes);
    if (!answered) {
        co_return describeFailure(answered.error());
    }
    if (!answered.value().succeeded()) {
        co_return describeErrorStatus(answered.value());
    }
    const QJsonDocument document = QJsonDocument::fromJson(answered.value().body);
    if (!document.isObject()) {
        co_return Error{QStringLiteral("The chat service's answer is not a JSON object.")};
    }
    // Each missing key becomes an empty value on the way down, so a body without choices or
    // without a message gives undefined content rather than an error.
    const QJsonValue content = document.object()
                                   .value(QStringLiteral("choices"))
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(QStringLiteral("message"))
                                   .toObject()
                                   .value(QStringLiteral("content"));
    // Content that is not a string, such as null, becomes no text, and the call still succeeds.
    co_return ChatCompletion{content.isString() ? std::optional<QString>(content.toString()) : std::nullopt};
}

// The model-list request sends no body, so it sets no content type; the raw body goes back for the
// caller to parse.
QCoro::Task<Result<QByteArray>> ChatServiceClient::askForModels()
{
    Result<QNetworkRequest> prepared = prepareRequest(modelsPath);
    if (!prepared) {
        co_return prepared.error();
    }
    const HttpResult answered = co_await HttpFetch::get(
        platform::networkAccessManager(), std::move(prepared.value()), limits::modelAnswerBytes);
    if (!answered) {
        co_return describeFailure(answered.error());
    }
    if (!answered.value().succeeded()) {
        co_return describeErrorStatus(answered.value());
    }
    co_return answered.value().body;
}

} // namespace brevora
