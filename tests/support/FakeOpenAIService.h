#pragma once

#include "tests/support/LocalHttpServer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace brevora::test {

// A request the fake service received, with its JSON body parsed.
struct RecordedRequest
{
    QByteArray method;
    QString path;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray rawBody;
    QJsonObject body; // empty when the body is not a JSON object

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    bool isStreamed() const;        // "stream": true
    bool asksForJsonObject() const; // "response_format": {"type": "json_object"}
    QString model() const;
    double temperature() const;
    QJsonArray messages() const;
    QStringList roles() const;
    QString messageContent(qsizetype index) const;
    // The content of the first "system" message, if any.
    std::optional<QString> systemMessage() const;
};

// An OpenAI-compatible chat service on 127.0.0.1 that records every request and answers in the
// service's published shapes. Answers come, in this order of preference, from the queue of scripted
// answers (one per request, whatever its path), from the handler, or else as a 500 error naming the
// unscripted request.
//
//   FakeOpenAIService service;
//   settings.setOpenAIBaseURL(service.baseUrl().toString());
//   service.enqueue(FakeOpenAIService::Answer::stream({"Hello", " world"}));
//   service.setHandler([](const RecordedRequest &request) {       // answer per pipeline stage
//       if (request.isStreamed()) return FakeOpenAIService::Answer::stream({"**Summary**"});
//       if (request.asksForJsonObject()) return
//       FakeOpenAIService::Answer::completion(R"({"category":"Science","subcategory":""})"); return
//       FakeOpenAIService::Answer::completion(R"(["tag one","tag two"])");
//   });
//   ... run the code under test ...
//   EXPECT_EQ(service.requests().first().model(), "gpt-4o");
class FakeOpenAIService : public QObject
{
    Q_OBJECT

public:
    // One scripted answer; it may look at the request it answers (the streamed chunks name its model).
    struct Answer
    {
        std::function<HttpResponse(const RecordedRequest &)> respond;

        // A streamed answer in the published chunk shape: a role-only first chunk, one chunk per
        // content piece, a finishing chunk and "data: [DONE]"; one network chunk per event, delayMs apart.
        static Answer stream(QStringList contentPieces, int delayMs = 0);
        // The same pieces, then the connection drops: no finishing chunk, no "[DONE]".
        static Answer brokenStream(QStringList contentPieces, int delayMs = 0);
        // A recorded event stream from the corpus folder openai/ (e.g. "stream-basic.sse").
        static Answer streamFile(const QString &corpusFileName, int chunkBytes = 0, int delayMs = 0);
        // Any event stream; with chunkBytes > 0 it goes out in pieces of that many bytes, splitting
        // lines and events at arbitrary places. dropConnection ends it without closing the body.
        static Answer streamBytes(const QByteArray &eventStream, int chunkBytes = 0, int delayMs = 0,
                                  bool dropConnection = false);
        // A one-shot chat.completion whose first choice's message holds content.
        static Answer completion(const QString &content);
        // Any body with status 200 and a JSON content type.
        static Answer json(const QByteArray &body);
        // The model list of the corpus.
        static Answer models();
        // An error body of the corpus (e.g. "error-401-invalid-api-key.json"), with the status in its name.
        static Answer errorFile(const QString &corpusFileName);
        // Any status and body (an error without a JSON body, say).
        static Answer status(int status, const QByteArray &body = {},
                             const QByteArray &contentType = "text/plain");
        // Reads the request and never answers.
        static Answer silent();
    };
    using Handler = std::function<Answer(const RecordedRequest &)>;

    explicit FakeOpenAIService(QObject *parent = nullptr);

    // The address to use as the service's base address (no path prefix).
    QUrl baseUrl() const { return m_server.url(QStringLiteral("/")).adjusted(QUrl::StripTrailingSlash); }
    LocalHttpServer &server() { return m_server; }

    void enqueue(Answer answer) { m_queue.enqueue(std::move(answer)); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    static QString corpusPath(const QString &fileName);

private:
    HttpResponse answer(const HttpRequest &request);

    LocalHttpServer m_server;
    QQueue<Answer> m_queue;
    Handler m_handler;
    QList<RecordedRequest> m_requests;
};

} // namespace brevora::test
