#include "llm/ChatServiceClient.h"

#include "llm/ChatStreamDecoder.h"

#include "base/DownloadLimits.h"
#include "base/HttpFetch.h"
#include "base/NetworkAccess.h"
#include "settings/APIKeyFormat.h"
#include "settings/Settings.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QCoro/QCoroNetworkReply>

#include <memory>

namespace brevora {

namespace {

struct LaterDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, LaterDeleter>;

// An error body longer than this is not the service's error object; keep memory bounded.
constexpr qsizetype maxErrorBodySize = qsizetype{1024} * 1024;

int httpStatus(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status < 300;
}

Error answerTooLarge()
{
    return Error{QStringLiteral("The chat service's answer is larger than %1, the limit for one answer.")
                     .arg(HttpFetch::describeSize(limits::modelAnswerBytes))};
}

QString serviceErrorMessage(const QByteArray &body)
{
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error"));
    if (error.isObject()) {
        return error.toObject().value(QStringLiteral("message")).toString();
    }
    return error.toString();
}

} // namespace

ChatServiceClient::ChatServiceClient(QString apiKey)
    : ChatServiceClient(std::move(apiKey), Settings::instance().openAIBaseAddress())
{}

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
    if (!APIKeyFormat::isSendable(m_apiKey)) {
        return Error{QStringLiteral("The API key holds a line break or another control character, so it "
                                    "cannot be sent; store the key again.")};
    }
    if (scheme == QLatin1String("http") && !isLoopbackHost(url.host())) {
        return Error{
            QStringLiteral("Refusing to send the API key to %1 over plain http: use https, or http only "
                           "to a server on this computer (localhost, 127.0.0.1, ::1).")
                .arg(url.host())};
    }
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + m_apiKey.toUtf8());
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    // A redirect would carry the key to an address nobody checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

template <typename T>
Result<T> ChatServiceClient::withoutKey(Result<T> result) const
{
    if (result || m_apiKey.isEmpty()) {
        return result;
    }
    QString description = result.error().description;
    description.replace(m_apiKey, QStringLiteral("[API key]"));
    return Error{std::move(description)};
}

Error ChatServiceClient::describeFailure(QNetworkReply &reply, const QByteArray &body,
                                         bool abortedOnPurpose) const
{
    const QVariant statusAttribute = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (statusAttribute.isValid() && !isSuccessStatus(statusAttribute.toInt())) {
        const QString message = serviceErrorMessage(body);
        if (!message.isEmpty()) {
            return Error{message};
        }
        const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        return Error{QStringLiteral("The chat service answered with HTTP status %1%2.")
                         .arg(statusAttribute.toInt())
                         .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason))};
    }
    if (reply.error() == QNetworkReply::OperationCanceledError && !abortedOnPurpose) {
        // Qt cancels a request whose transfer time-out ran out.
        return Error{QStringLiteral("The chat service at %1 did not answer within %2 seconds.")
                         .arg(shownAddress())
                         .arg(static_cast<double>(m_timeout.count()) / 1000.0)};
    }
    if (reply.error() != QNetworkReply::NoError) {
        return Error{QStringLiteral("The request to the chat service at %1 failed: %2")
                         .arg(shownAddress(), reply.errorString())};
    }
    return Error{QStringLiteral("The chat service's answer ended before it was complete.")};
}

QCoro::Task<Status<>> ChatServiceClient::streamChat(ChatRequest request, PieceHandler onPiece)
{
    co_return withoutKey(co_await sendStreamed(std::move(request), std::move(onPiece)));
}

QCoro::Task<Result<ChatCompletion>> ChatServiceClient::completeChat(ChatRequest request)
{
    co_return withoutKey(co_await sendOneShot(std::move(request)));
}

QCoro::Task<Status<>> ChatServiceClient::listModels()
{
    co_return withoutKey(co_await askForModels());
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
    ReplyHandle reply(platform::networkAccessManager().post(networkRequest, request.toJson(true)));
    // A fast service cannot pile up more than this in the reply between two reads.
    reply->setReadBufferSize(qint64{1024} * 1024);

    ChatStreamDecoder decoder(std::move(onPiece));
    QByteArray errorBody;
    qsizetype received = 0;
    bool tooLarge = false;
    bool abortedOnPurpose = false;
    const auto abortLater = [&] {
        // Aborting later keeps the caller's continuation out of this signal handler.
        abortedOnPurpose = true;
        QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    auto consume = [&] {
        if (tooLarge || !reply->isOpen()) {
            return;
        }
        QByteArray bytes = reply->readAll();
        if (received + bytes.size() > limits::modelAnswerBytes) {
            // What fits in the limit still counts: its text is shown before the answer fails.
            bytes.truncate(limits::modelAnswerBytes - received);
            tooLarge = true;
            if (!reply->isFinished()) {
                abortLater();
            }
        }
        received += bytes.size();
        if (!isSuccessStatus(httpStatus(*reply))) {
            if (errorBody.size() < maxErrorBodySize) {
                errorBody += bytes.first(std::min(bytes.size(), maxErrorBodySize - errorBody.size()));
            }
            return;
        }
        decoder.feed(bytes);
        if ((decoder.isFinished() || decoder.failure()) && !reply->isFinished() && !abortedOnPurpose) {
            abortLater();
        }
    };
    const QMetaObject::Connection connection =
        QObject::connect(reply.get(), &QNetworkReply::readyRead, consume);
    co_await reply.get();
    QObject::disconnect(connection);
    if (!abortedOnPurpose) {
        consume();
    }

    if (decoder.failure()) {
        co_return Error{decoder.failure()->description};
    }
    if (decoder.isFinished()) {
        co_return Done{};
    }
    if (tooLarge) {
        co_return answerTooLarge();
    }
    // Several compatible services end the stream without "[DONE]"; a whole response whose last choice
    // has finished is a complete answer all the same.
    if (!abortedOnPurpose && reply->error() == QNetworkReply::NoError &&
        isSuccessStatus(httpStatus(*reply)) && decoder.lastChoiceFinished()) {
        co_return Done{};
    }
    co_return describeFailure(*reply, errorBody, abortedOnPurpose);
}

QCoro::Task<Result<ChatCompletion>> ChatServiceClient::sendOneShot(ChatRequest request)
{
    Result<QNetworkRequest> prepared = prepareRequest(chatCompletionsPath);
    if (!prepared) {
        co_return prepared.error();
    }
    QNetworkRequest &networkRequest = prepared.value();
    networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    ReplyHandle reply(platform::networkAccessManager().post(networkRequest, request.toJson(false)));
    const Result<QByteArray, HttpFailure> read =
        co_await HttpFetch::readBody(*reply, limits::modelAnswerBytes);
    if (!read) {
        co_return answerTooLarge();
    }
    const QByteArray &body = read.value();
    if (reply->error() != QNetworkReply::NoError || !isSuccessStatus(httpStatus(*reply))) {
        co_return describeFailure(*reply, body, false);
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        co_return Error{QStringLiteral("The chat service's answer is not a JSON object.")};
    }
    const QJsonValue content = document.object()
                                   .value(QStringLiteral("choices"))
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value(QStringLiteral("message"))
                                   .toObject()
                                   .value(QStringLiteral("content"));
    co_return ChatCompletion{content.isString() ? std::optional<QString>(content.toString()) : std::nullopt};
}

QCoro::Task<Status<>> ChatServiceClient::askForModels()
{
    Result<QNetworkRequest> prepared = prepareRequest(modelsPath);
    if (!prepared) {
        co_return prepared.error();
    }
    ReplyHandle reply(platform::networkAccessManager().get(prepared.value()));
    const Result<QByteArray, HttpFailure> read =
        co_await HttpFetch::readBody(*reply, limits::modelAnswerBytes);
    if (!read) {
        co_return answerTooLarge();
    }
    const QByteArray &body = read.value();
    if (reply->error() != QNetworkReply::NoError || !isSuccessStatus(httpStatus(*reply))) {
        co_return describeFailure(*reply, body, false);
    }
    co_return Done{};
}

} // namespace brevora
