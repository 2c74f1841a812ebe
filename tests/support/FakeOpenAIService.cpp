/*
 * Serves scripted chat-completion answers through a LocalHttpServer, whose fallback handler is
 * this class's answer method, so only requests that match no route or served folder on server()
 * reach it. Each such request is parsed into a RecordedRequest and appended to the request log. It
 * is then answered from the queue first, else from the handler, else with a JSON 500 error. Each
 * Answer factory wraps a lambda that builds the HttpResponse when a request arrives, so streamed
 * chunks can echo the request's model. Corpus files, by contrast, are read once, when the Answer
 * is built. Streamed answers are server-sent events, each "data: <json>" followed by a blank line,
 * handed to HttpResponse::streamed as one chunk per event.
 */
#include "tests/support/FakeOpenAIService.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace brevora::test {

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // qFatal ends the test process, so a missing corpus file fails the run when the Answer is
        // built rather than producing a bad response.
        qFatal("FakeOpenAIService: cannot read %s", qPrintable(path));
    }
    return file.readAll();
}

QByteArray sseEvent(const QJsonObject &object)
{
    // Compact JSON keeps each event on a single data line, and the trailing blank line ends the
    // event.
    return "data: " + QJsonDocument(object).toJson(QJsonDocument::Compact) + "\n\n";
}

QJsonObject chunk(const RecordedRequest &request, const QJsonObject &delta, const QJsonValue &finishReason)
{
    return QJsonObject{
        {QStringLiteral("id"), QStringLiteral("chatcmpl-fake0001")},
        {QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
        {QStringLiteral("created"), 1735689600},
        {QStringLiteral("model"), request.model().isEmpty() ? QStringLiteral("gpt-4o") : request.model()},
        {QStringLiteral("system_fingerprint"), QStringLiteral("fp_fake")},
        {QStringLiteral("choices"), QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                           {QStringLiteral("delta"), delta},
                                                           {QStringLiteral("logprobs"), QJsonValue::Null},
                                                           {QStringLiteral("finish_reason"), finishReason}}}},
    };
}

QList<QByteArray> pieceEvents(const RecordedRequest &request, const QStringList &contentPieces)
{
    // The first event carries only the role, with empty content and a null refusal, before any
    // text.
    QList<QByteArray> events{sseEvent(chunk(request,
                                         {{QStringLiteral("role"), QStringLiteral("assistant")},
                                          {QStringLiteral("content"), QString()},
                                          {QStringLiteral("refusal"), QJsonValue::Null}},
                                         QJsonValue::Null))};
    for (const QString &piece : contentPieces) {
        // Every piece becomes its own content-only delta, with finish_reason left null, which
        // marks the stream as still running.
        events.append(sseEvent(chunk(request, {{QStringLiteral("content"), piece}}, QJsonValue::Null)));
    }
    return events;
}

HttpResponse streamResponse(QList<QByteArray> chunks, int delayMs, bool dropConnection)
{
    HttpResponse response =
        HttpResponse::streamed(std::move(chunks), "text/event-stream; charset=utf-8", delayMs);
    // With dropConnection set, the server aborts the socket after the last chunk instead of
    // writing the chunked terminator.
    response.dropAfterChunks = dropConnection;
    return response;
}

QList<QByteArray> splitBytes(const QByteArray &bytes, int chunkBytes)
{
    // A chunkBytes of zero or below sends the whole stream as a single chunk.
    if (chunkBytes <= 0) {
        return {bytes};
    }
    QList<QByteArray> chunks;
    // For example, 10 bytes with chunkBytes 4 become pieces of 4, 4 and 2 bytes; an empty stream
    // yields no pieces.
    for (qsizetype at = 0; at < bytes.size(); at += chunkBytes) {
        chunks.append(bytes.mid(at, chunkBytes));
    }
    return chunks;
}

} // namespace

bool RecordedRequest::isStreamed() const
{
    // An absent or non-boolean "stream" reads as false.
    return body.value(QStringLiteral("stream")).toBool();
}

bool RecordedRequest::asksForJsonObject() const
{
    // Any missing level (no response_format, not an object, no type) yields an empty string, so
    // the result is false.
    return body.value(QStringLiteral("response_format"))
               .toObject()
               .value(QStringLiteral("type"))
               .toString() == QLatin1String("json_object");
}

QString RecordedRequest::model() const
{
    return body.value(QStringLiteral("model")).toString();
}

double RecordedRequest::temperature() const
{
    // Returns -1 when temperature is absent or not a number.
    return body.value(QStringLiteral("temperature")).toDouble(-1);
}

QJsonArray RecordedRequest::messages() const
{
    return body.value(QStringLiteral("messages")).toArray();
}

QStringList RecordedRequest::roles() const
{
    QStringList roles;
    for (const QJsonValue &message : messages()) {
        // A message that is not an object gives an empty role, so positions stay aligned with
        // messages().
        roles.append(message.toObject().value(QStringLiteral("role")).toString());
    }
    return roles;
}

QString RecordedRequest::messageContent(qsizetype index) const
{
    // index must be within messages(), since at() does no bounds recovery.
    return messages().at(index).toObject().value(QStringLiteral("content")).toString();
}

std::optional<QString> RecordedRequest::systemMessage() const
{
    for (const QJsonValue &message : messages()) {
        // Only the first system message counts; later ones are ignored.
        if (message.toObject().value(QStringLiteral("role")).toString() == QLatin1String("system")) {
            return message.toObject().value(QStringLiteral("content")).toString();
        }
    }
    return std::nullopt;
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::stream(QStringList contentPieces, int delayMs)
{
    return {[contentPieces, delayMs](const RecordedRequest &request) {
        QList<QByteArray> events = pieceEvents(request, contentPieces);
        // The finishing chunk has an empty delta and finish_reason "stop".
        events.append(sseEvent(chunk(request, {}, QStringLiteral("stop"))));
        // The terminator is a literal marker, not JSON, so it bypasses sseEvent.
        events.append("data: [DONE]\n\n");
        return streamResponse(std::move(events), delayMs, false);
    }};
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::brokenStream(QStringList contentPieces, int delayMs)
{
    return {[contentPieces, delayMs](const RecordedRequest &request) {
        // No finishing chunk and no terminator are sent, and the connection is aborted after the
        // last piece.
        return streamResponse(pieceEvents(request, contentPieces), delayMs, true);
    }};
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::streamFile(const QString &corpusFileName, int chunkBytes,
                                                                int delayMs)
{
    // The file is read here, once, and the same bytes are replayed for every request this Answer
    // serves.
    return streamBytes(readFile(corpusPath(corpusFileName)), chunkBytes, delayMs);
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::streamBytes(const QByteArray &eventStream,
                                                                 int chunkBytes, int delayMs,
                                                                 bool dropConnection)
{
    // The request is ignored, so the bytes go out exactly as given, split only by chunkBytes.
    return {[eventStream, chunkBytes, delayMs, dropConnection](const RecordedRequest &) {
        return streamResponse(splitBytes(eventStream, chunkBytes), delayMs, dropConnection);
    }};
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::completion(const QString &content)
{
    return {[content](const RecordedRequest &request) {
        const QJsonObject body{
            {QStringLiteral("id"), QStringLiteral("chatcmpl-fake0002")},
            {QStringLiteral("object"), QStringLiteral("chat.completion")},
            {QStringLiteral("created"), 1735689900},
            {QStringLiteral("model"), request.model()},
            {QStringLiteral("choices"),
             QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                    {QStringLiteral("message"),
                                     QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                 {QStringLiteral("content"), content},
                                                 {QStringLiteral("refusal"), QJsonValue::Null}}},
                                    {QStringLiteral("logprobs"), QJsonValue::Null},
                                    {QStringLiteral("finish_reason"), QStringLiteral("stop")}}}},
            {QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), 10},
                                                  {QStringLiteral("completion_tokens"), 5},
                                                  {QStringLiteral("total_tokens"), 15}}},
        };
        return HttpResponse::json(QJsonDocument(body).toJson(QJsonDocument::Compact));
    }};
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::json(const QByteArray &body)
{
    return {[body](const RecordedRequest &) { return HttpResponse::json(body); }};
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::models()
{
    const QByteArray body = readFile(corpusPath(QStringLiteral("models-list.json")));
    return {[body](const RecordedRequest &) { return HttpResponse::json(body); }};
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::errorFile(const QString &corpusFileName)
{
    const QByteArray body = readFile(corpusPath(corpusFileName));
    // The status comes from the file name; for example, "error-401-invalid-api-key.json" gives
    // 401, and a name without that pattern gives 0.
    const int statusCode =
        QRegularExpression(QStringLiteral("^error-(\\d{3})-")).match(corpusFileName).captured(1).toInt();
    return {[body, statusCode](const RecordedRequest &) {
        HttpResponse response = HttpResponse::json(body, statusCode);
        if (statusCode == 429) {
            // Only 429 answers carry a Retry-After header, with the value 20.
            response.header("Retry-After", "20");
        }
        return response;
    }};
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::status(int statusCode, const QByteArray &body,
                                                            const QByteArray &contentType)
{
    // The lambda captures status, body and content type by copy, since the arguments do not
    // outlive this call.
    return {[=](const RecordedRequest &) { return HttpResponse::text(body, contentType, statusCode); }};
}

FakeOpenAIService::Answer FakeOpenAIService::Answer::silent()
{
    // The server reads the request and leaves the connection open with no reply, which lets tests
    // exercise client timeouts.
    return {[](const RecordedRequest &) { return HttpResponse::silent(); }};
}

FakeOpenAIService::FakeOpenAIService(QObject *parent) : QObject(parent)
{
    // Because this is the fallback, routes or folders added through server() take precedence over
    // scripted answers.
    m_server.setFallback([this](const HttpRequest &request) { return answer(request); });
}

QString FakeOpenAIService::corpusPath(const QString &fileName)
{
    // The corpus directory macro must be a string literal, since it is concatenated with
    // "/openai/" at compile time.
    return QStringLiteral(BREVORA_CORPUS_DIR "/openai/") + fileName;
}

HttpResponse FakeOpenAIService::answer(const HttpRequest &request)
{
    // A body that is not a JSON object is recorded with an empty body object; rawBody still holds
    // the bytes.
    RecordedRequest recorded{request.method, request.path(), request.headers, request.body,
                             QJsonDocument::fromJson(request.body).object()};
    // The request is logged before it is answered, so it appears in requests() even when it gets
    // the 500 fallback.
    m_requests.append(recorded);
    if (!m_queue.isEmpty()) {
        // Each queued Answer is consumed by exactly one request, whatever its path, in FIFO order.
        return m_queue.dequeue().respond(recorded);
    }
    if (m_handler) {
        // The handler is called for every request once the queue is empty, and the Answer it
        // returns is run immediately on the same request.
        return m_handler(recorded).respond(recorded);
    }
    const QJsonObject error{{QStringLiteral("error"),
                             QJsonObject{{QStringLiteral("message"),
                                          QStringLiteral("FakeOpenAIService: no answer scripted for %1 %2")
                                              .arg(QString::fromLatin1(request.method), recorded.path)},
                                         {QStringLiteral("type"), QStringLiteral("server_error")},
                                         {QStringLiteral("param"), QJsonValue::Null},
                                         {QStringLiteral("code"), QJsonValue::Null}}}};
    // The 500 body mimics the service's error object, so client code parses it like a real error
    // and the message names the unscripted method and path.
    return HttpResponse::json(QJsonDocument(error).toJson(QJsonDocument::Compact), 500);
}

} // namespace brevora::test
