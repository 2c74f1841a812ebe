#pragma once

#include "base/HttpFetch.h"
#include "base/Result.h"
#include "llm/ChatCompletion.h"
#include "llm/ChatRequest.h"
#include "llm/ChatStreamPiece.h"
#include "llm/ModelEndpoint.h"

#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkRequest;

namespace brevora {

// Talks to an OpenAI-compatible chat-completion service with one key. The key travels only over
// https, or over plain http to this machine; it never appears in an error text: every error leaves
// through one scrub. Every failure (transport, time-out, an error answer of the service) comes back as
// an Error with a readable description; nothing is retried.
class ChatServiceClient
{
public:
    using PieceHandler = std::function<void(const ChatStreamPiece &)>;

    static constexpr std::chrono::milliseconds defaultTimeout{60'000};
    static inline const QString chatCompletionsPath = QStringLiteral("/v1/chat/completions");
    static inline const QString modelsPath = QStringLiteral("/v1/models");

    // The endpoint's service with its key; its model is the caller's to put into each request.
    explicit ChatServiceClient(const ModelEndpoint &endpoint);
    // Without a base address (an error saying why) every request fails with that error and nothing is
    // sent.
    ChatServiceClient(QString apiKey, Result<QUrl> baseUrl);

    // How long the service may stay silent before the request fails.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // A path of the service below the base address, keeping any path prefix of it.
    QUrl endpoint(const QString &path) const;

    // Streams the answer, handing each piece to onPiece as soon as its bytes have arrived. Succeeds
    // when the service ends the stream with "[DONE]", or completes the response after a last choice
    // that carries a finish reason; a connection that drops first is a failure. Every answer, streamed
    // or not, fails once it grows past limits::modelAnswerBytes.
    QCoro::Task<Status<>> streamChat(ChatRequest request, PieceHandler onPiece);
    QCoro::Task<Result<ChatCompletion>> completeChat(ChatRequest request);
    QCoro::Task<Status<>> listModels();
    // The ids of the service's model list, in its order.
    QCoro::Task<Result<QStringList>> modelIds();

    static bool isLoopbackHost(const QString &host);

private:
    QCoro::Task<Status<>> sendStreamed(ChatRequest request, PieceHandler onPiece);
    QCoro::Task<Result<ChatCompletion>> sendOneShot(ChatRequest request);
    QCoro::Task<Result<QByteArray>> askForModels();

    Result<QNetworkRequest> prepareRequest(const QString &path) const;
    Error describeFailure(const HttpFailure &failure) const;
    static Error describeErrorStatus(const HttpAnswer &answer);
    // The base address as errors show it.
    QString shownAddress() const;
    template <typename T>
    Result<T> withoutKey(Result<T> result) const;

    QString m_apiKey;
    QUrl m_baseUrl;
    std::optional<Error> m_addressProblem;
    std::chrono::milliseconds m_timeout = defaultTimeout;
};

} // namespace brevora
