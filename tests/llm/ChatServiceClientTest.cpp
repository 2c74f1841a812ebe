#include "llm/ChatServiceClient.h"
#include "llm/ModelList.h"
#include "tests/llm/WaitFor.h"
#include "tests/support/FakeOpenAIService.h"
#include "tests/support/RewritingAccessManager.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

using namespace brevora;
using brevora::test::FakeOpenAIService;
using brevora::test::RecordedRequest;
using brevora::test::waitForValue;
using Answer = brevora::test::FakeOpenAIService::Answer;

namespace {

const QString testKey = QStringLiteral("sk-test-4f9a1c2b7d");

ChatRequest sampleRequest()
{
    ChatRequest request;
    request.messages = {{ChatRole::system, QStringLiteral("Be brief.")},
                        {ChatRole::user, QStringLiteral("Hello")}};
    request.model = QStringLiteral("gpt-4o");
    request.temperature = 0.4;
    return request;
}

struct StreamOutcome
{
    QList<ChatStreamPiece> pieces;
    QString content; // every choice's content, in order
    Status<> status = Done{};
};

StreamOutcome stream(ChatServiceClient &client, ChatRequest request = sampleRequest())
{
    StreamOutcome outcome;
    outcome.status = waitForValue(client.streamChat(std::move(request), [&](const ChatStreamPiece &piece) {
        outcome.pieces.append(piece);
        for (const ChatStreamChoice &choice : piece.choices) {
            outcome.content += choice.content.value_or(QString());
        }
    }));
    return outcome;
}

QString errorText(const Status<> &status)
{
    return status ? QString() : status.error().description;
}

QString corpusErrorMessage(const QString &fileName)
{
    QFile file(FakeOpenAIService::corpusPath(fileName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QStringLiteral("error"))
        .toObject()
        .value(QStringLiteral("message"))
        .toString();
}

struct CorpusStream
{
    const char *file;
    int chunkBytes;
    qsizetype pieceCount;
    QString content;
    QString error = {}; // empty: the stream succeeds
    bool dropConnection = false;
};

class CorpusStreams : public ::testing::TestWithParam<CorpusStream>
{
};

} // namespace

TEST_P(CorpusStreams, DeliversEveryPieceAndTheOutcome)
{
    const CorpusStream &param = GetParam();
    FakeOpenAIService service;
    QFile file(FakeOpenAIService::corpusPath(QString::fromLatin1(param.file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    service.enqueue(Answer::streamBytes(file.readAll(), param.chunkBytes, 0, param.dropConnection));
    ChatServiceClient client(testKey, service.baseUrl());

    const StreamOutcome outcome = stream(client);
    EXPECT_EQ(outcome.pieces.size(), param.pieceCount);
    EXPECT_EQ(outcome.content, param.content);
    if (param.error.isEmpty()) {
        EXPECT_TRUE(outcome.status.ok()) << errorText(outcome.status).toStdString();
    } else {
        EXPECT_TRUE(errorText(outcome.status).contains(param.error))
            << errorText(outcome.status).toStdString();
    }
    if (!outcome.pieces.isEmpty()) {
        EXPECT_TRUE(outcome.pieces.first().id.startsWith(QLatin1String("chatcmpl-")));
        EXPECT_GT(outcome.pieces.first().created, 1.7e9);
        EXPECT_EQ(outcome.pieces.first().choices.value(0).role, QStringLiteral("assistant"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, CorpusStreams,
    ::testing::Values(
        CorpusStream{
            "stream-basic.sse", 0, 17,
            QStringLiteral("Summary: The article argues that café owners in Zürich face rising rents.\n\n"
                           "- Key point: 要約 ✅")},
        CorpusStream{
            "stream-basic.sse", 7, 17,
            QStringLiteral("Summary: The article argues that café owners in Zürich face rising rents.\n\n"
                           "- Key point: 要約 ✅")},
        CorpusStream{"stream-role-only-first.sse", 0, 7,
                     QStringLiteral("This video explains how transformers")},
        CorpusStream{"stream-with-usage.sse", 0, 7, QStringLiteral("Three bullet points.")},
        CorpusStream{"stream-sse-edge-cases.sse", 0, 4, QStringLiteral("Edge cases")},
        CorpusStream{"stream-sse-edge-cases.sse", 3, 4, QStringLiteral("Edge cases")},
        CorpusStream{
            "stream-error-midstream.sse", 0, 3, QStringLiteral("The article"),
            QStringLiteral("The server had an error while processing your request. Sorry about that!")},
        CorpusStream{"stream-truncated-no-done.sse", 0, 3, QStringLiteral("The article"),
                     QStringLiteral("ended before it was complete")},
        CorpusStream{"stream-truncated-no-done.sse", 11, 3, QStringLiteral("The article"),
                     QStringLiteral(" "), true}),
    [](const auto &info) {
        QString name =
            QString::fromLatin1(info.param.file).section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-'));
        return (name + QStringLiteral("_split%1%2")
                           .arg(info.param.chunkBytes)
                           .arg(info.param.dropConnection ? QStringLiteral("_dropped") : QString()))
            .toStdString();
    });

namespace {

QByteArray corpusStreamWithoutDone(const char *file)
{
    QFile source(FakeOpenAIService::corpusPath(QString::fromLatin1(file)));
    EXPECT_TRUE(source.open(QIODevice::ReadOnly));
    return source.readAll().replace("data: [DONE]\n\n", "");
}

} // namespace

// Several compatible services end the stream after the finishing chunk without "[DONE]": that is a whole
// answer. One that ends before a finish reason, or whose connection drops mid-answer, is not, though
// the text that arrived stays delivered.
TEST(ChatServiceClient, AStreamThatEndsAfterItsFinishReasonWithoutDoneSucceeds)
{
    const struct
    {
        const char *file;
        bool dropConnection;
        QString content;
        bool succeeds;
    } cases[] = {
        {"stream-basic.sse", false,
         QStringLiteral("Summary: The article argues that café owners in Zürich face rising rents.\n\n"
                        "- Key point: 要約 ✅"),
         true},
        {"stream-with-usage.sse", false, QStringLiteral("Three bullet points."), true},
        {"stream-truncated-no-done.sse", true, QStringLiteral("The article"), false},
        {"stream-truncated-no-done.sse", false, QStringLiteral("The article"), false},
    };
    for (const auto &[file, dropConnection, content, succeeds] : cases) {
        SCOPED_TRACE(std::string(file) + (dropConnection ? ", dropped" : ""));
        FakeOpenAIService service;
        service.enqueue(Answer::streamBytes(corpusStreamWithoutDone(file), 40, 0, dropConnection));
        ChatServiceClient client(testKey, service.baseUrl());
        const StreamOutcome outcome = stream(client);
        EXPECT_EQ(outcome.content, content);
        EXPECT_EQ(outcome.status.ok(), succeeds) << errorText(outcome.status).toStdString();
    }
}

// An answer that never ends is cut off once it passes the limit, and the failure names it; what the
// stream had delivered by then stays delivered.
TEST(ChatServiceClient, AnAnswerPastItsSizeLimitFailsNamingTheLimit)
{
    const QByteArray event =
        R"(data: {"id":"c","created":1,"choices":[{"index":0,"delta":{"content":"word "},"finish_reason":null}]})"
        "\n\n";
    const qsizetype endless = qsizetype{100'000'000};
    FakeOpenAIService service;
    service.setHandler([&](const RecordedRequest &request) {
        if (request.isStreamed()) {
            return Answer{[&](const auto &) {
                return brevora::test::HttpResponse::generated("", event, endless, "text/event-stream", false);
            }};
        }
        return Answer{[&](const auto &) {
            return brevora::test::HttpResponse::generated(R"({"choices":[{"message":{"content":")", "x",
                                                          endless, "application/json", false);
        }};
    });
    ChatServiceClient client(testKey, service.baseUrl());
    const QString expected =
        QStringLiteral("The chat service's answer is larger than 8 MB, the limit for one answer.");

    const StreamOutcome streamed = stream(client);
    EXPECT_EQ(errorText(streamed.status), expected);
    EXPECT_TRUE(streamed.content.startsWith(QStringLiteral("word word ")));
    EXPECT_LE(streamed.content.size() * event.size() / 5, 8'000'000);
    const Result<ChatCompletion> completed = waitForValue(client.completeChat(sampleRequest()));
    ASSERT_FALSE(completed.ok());
    EXPECT_EQ(completed.error().description, expected);
}

TEST(ChatServiceClient, HandsOnEachPieceAsSoonAsItArrives)
{
    FakeOpenAIService service;
    service.enqueue(Answer::stream({QStringLiteral("first"), QStringLiteral(" second")}, 400));
    ChatServiceClient client(testKey, service.baseUrl());
    QElapsedTimer clock;
    clock.start();
    qint64 firstTextAt = -1;
    const Status<> status =
        waitForValue(client.streamChat(sampleRequest(), [&](const ChatStreamPiece &piece) {
            if (firstTextAt < 0 && piece.choices.value(0).content == QStringLiteral("first")) {
                firstTextAt = clock.elapsed();
            }
        }));
    const qint64 endedAt = clock.elapsed();
    ASSERT_TRUE(status.ok());
    ASSERT_GE(firstTextAt, 0);
    // Three more events follow the first text, 400 ms apart: it must not wait for them.
    EXPECT_GT(endedAt - firstTextAt, 800);
}

TEST(ChatServiceClient, SurvivesHugeAndMalformedLines)
{
    FakeOpenAIService service;
    const QByteArray events = "data: " + QByteArray(5 * 1024 * 1024, 'x') + "\n\n" + "data: {not json\n\n" +
                              "data: {\"choices\":7}\n\n" +
                              R"(data: {"id":"c","created":1,"choices":[{"delta":{"content":"kept"}}]})" +
                              "\n\ndata: [DONE]\n\n";
    service.enqueue(Answer::streamBytes(events, 64 * 1024));
    ChatServiceClient client(testKey, service.baseUrl());
    const StreamOutcome outcome = stream(client);
    EXPECT_TRUE(outcome.status.ok()) << errorText(outcome.status).toStdString();
    EXPECT_EQ(outcome.content, QStringLiteral("kept"));
}

TEST(ChatServiceClient, SendsTheKeyTheFieldsAskedForAndNothingElse)
{
    FakeOpenAIService service;
    service.enqueue(Answer::stream({QStringLiteral("ok")}));
    service.enqueue(Answer::completion(QStringLiteral("ok")));
    service.enqueue(Answer::models());
    ChatServiceClient client(testKey, QUrl(service.baseUrl().toString() + QStringLiteral("/proxy/")));

    EXPECT_TRUE(stream(client).status.ok());
    ChatRequest jsonRequest = sampleRequest();
    jsonRequest.jsonObjectResponse = true;
    EXPECT_TRUE(waitForValue(client.completeChat(jsonRequest)).ok());
    EXPECT_TRUE(waitForValue(client.listModels()).ok());

    const auto &requests = service.requests();
    ASSERT_EQ(requests.size(), 3);
    for (const auto &request : requests) {
        EXPECT_EQ(request.header("authorization"), "Bearer " + testKey.toUtf8());
        EXPECT_TRUE(request.header("openai-organization").isEmpty());
    }
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, QStringLiteral("/proxy/v1/chat/completions"));
    EXPECT_EQ(requests[0].body.keys(),
              (QStringList{QStringLiteral("messages"), QStringLiteral("model"), QStringLiteral("stream"),
                           QStringLiteral("temperature")}));
    EXPECT_EQ(requests[0].roles(), (QStringList{QStringLiteral("system"), QStringLiteral("user")}));
    EXPECT_EQ(requests[0].messageContent(1), QStringLiteral("Hello"));
    EXPECT_DOUBLE_EQ(requests[0].temperature(), 0.4);
    EXPECT_EQ(requests[1].body.keys(),
              (QStringList{QStringLiteral("messages"), QStringLiteral("model"),
                           QStringLiteral("response_format"), QStringLiteral("temperature")}));
    EXPECT_TRUE(requests[1].asksForJsonObject());
    EXPECT_EQ(requests[2].method, "GET");
    EXPECT_EQ(requests[2].path, QStringLiteral("/proxy/v1/models"));
}

TEST(ChatServiceClient, ReadsTheModelIdsOfTheServicesList)
{
    FakeOpenAIService service;
    ChatServiceClient client(testKey, service.baseUrl());
    service.enqueue(Answer::models());
    const Result<QStringList> ids = waitForValue(client.modelIds());
    ASSERT_TRUE(ids.ok()) << ids.error().description.toStdString();
    EXPECT_EQ(ids.value().mid(0, 3),
              (QStringList{QStringLiteral("gpt-4o-mini"), QStringLiteral("gpt-4o-mini-2024-07-18"),
                           QStringLiteral("gpt-4o")}));
    EXPECT_EQ(service.requests().first().path, ChatServiceClient::modelsPath);

    service.enqueue(Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json")));
    const Result<QStringList> refused = waitForValue(client.modelIds());
    ASSERT_FALSE(refused.ok());
    EXPECT_FALSE(refused.error().description.contains(testKey));
}

TEST(ModelList, TakesEachTextIdOnceAndRefusesAnythingButAList)
{
    EXPECT_EQ(
        parseModelList(R"({"data":[{"id":"a"},{"id":" b "},{"id":""},{"id":3},{"x":1},"c",{"id":"a"}]})")
            .value(),
        (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(parseModelList(R"({"data":[]})").value(), QStringList());
    for (const char *bad : {"", "[]", R"({"data":{}})", R"({"object":"list"})", "<html>proxy</html>"}) {
        const Result<QStringList> ids = parseModelList(bad);
        EXPECT_FALSE(ids.ok()) << bad;
    }
}

TEST(ChatServiceClient, ReadsTheFirstChoiceOfAOneShotAnswer)
{
    FakeOpenAIService service;
    ChatServiceClient client(testKey, service.baseUrl());
    const auto complete = [&](Answer answer) {
        service.enqueue(std::move(answer));
        return waitForValue(client.completeChat(sampleRequest()));
    };
    const Result<ChatCompletion> json = complete(Answer::json([] {
        QFile file(FakeOpenAIService::corpusPath(QStringLiteral("completion-json-object.json")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }()));
    ASSERT_TRUE(json.ok());
    EXPECT_TRUE(json.value().text->startsWith(QStringLiteral("{\"title\": \"Café owners in Zürich")));
    EXPECT_EQ(complete(Answer::completion(QStringLiteral("plain"))).value().text, QStringLiteral("plain"));
    EXPECT_EQ(complete(Answer::json(R"({"choices":[]})")).value().text, std::nullopt);
    EXPECT_EQ(
        complete(Answer::json(R"({"choices":[{"message":{"content":null,"refusal":"no"}}]})")).value().text,
        std::nullopt);
    EXPECT_FALSE(complete(Answer::json("<html>proxy page</html>")).ok());
}

namespace {

struct ErrorAnswer
{
    const char *name;
    std::function<Answer()> answer;
    QString expected;
};

class ErrorAnswers : public ::testing::TestWithParam<ErrorAnswer>
{
};

} // namespace

// Every operation reports the service's own message, or the status when the body has none.
TEST_P(ErrorAnswers, ReachTheCallerWithAReadableDescription)
{
    FakeOpenAIService service;
    ChatServiceClient client(testKey, service.baseUrl());
    service.enqueue(GetParam().answer());
    service.enqueue(GetParam().answer());
    service.enqueue(GetParam().answer());
    const StreamOutcome streamed = stream(client);
    EXPECT_TRUE(streamed.pieces.isEmpty());
    EXPECT_EQ(errorText(streamed.status), GetParam().expected);
    const Result<ChatCompletion> completed = waitForValue(client.completeChat(sampleRequest()));
    ASSERT_FALSE(completed.ok());
    EXPECT_EQ(completed.error().description, GetParam().expected);
    EXPECT_EQ(errorText(waitForValue(client.listModels())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ErrorAnswers,
    ::testing::Values(
        ErrorAnswer{"json400",
                    [] { return Answer::errorFile(QStringLiteral("error-400-context-length.json")); },
                    corpusErrorMessage(QStringLiteral("error-400-context-length.json"))},
        ErrorAnswer{"json401",
                    [] { return Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json")); },
                    corpusErrorMessage(QStringLiteral("error-401-invalid-api-key.json"))},
        ErrorAnswer{"json404",
                    [] { return Answer::errorFile(QStringLiteral("error-404-model-not-found.json")); },
                    corpusErrorMessage(QStringLiteral("error-404-model-not-found.json"))},
        ErrorAnswer{"json429quota",
                    [] { return Answer::errorFile(QStringLiteral("error-429-insufficient-quota.json")); },
                    corpusErrorMessage(QStringLiteral("error-429-insufficient-quota.json"))},
        ErrorAnswer{"json429rate",
                    [] { return Answer::errorFile(QStringLiteral("error-429-rate-limit.json")); },
                    corpusErrorMessage(QStringLiteral("error-429-rate-limit.json"))},
        ErrorAnswer{"json500", [] { return Answer::errorFile(QStringLiteral("error-500-server.json")); },
                    corpusErrorMessage(QStringLiteral("error-500-server.json"))},
        ErrorAnswer{"plain400", [] { return Answer::status(400, "bad"); },
                    QStringLiteral("The chat service answered with HTTP status 400 (Bad Request).")},
        ErrorAnswer{"empty401", [] { return Answer::status(401); },
                    QStringLiteral("The chat service answered with HTTP status 401 (Unauthorized).")},
        ErrorAnswer{"html404", [] { return Answer::status(404, "<h1>Not Found</h1>", "text/html"); },
                    QStringLiteral("The chat service answered with HTTP status 404 (Not Found).")},
        ErrorAnswer{"plain429", [] { return Answer::status(429, "slow down"); },
                    QStringLiteral("The chat service answered with HTTP status 429 (Too Many Requests).")},
        ErrorAnswer{
            "jsonWithoutError500",
            [] { return Answer::status(500, "{\"detail\":\"oops\"}", "application/json"); },
            QStringLiteral("The chat service answered with HTTP status 500 (Internal Server Error).")},
        ErrorAnswer{"redirectNotFollowed",
                    [] {
                        return Answer{[](const auto &) {
                            return brevora::test::HttpResponse::redirect("http://127.0.0.1:1/elsewhere", 307);
                        }};
                    },
                    QStringLiteral("The chat service answered with HTTP status 307 (Temporary Redirect).")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ChatServiceClient, NeverPutsTheKeyIntoAnErrorText)
{
    FakeOpenAIService service;
    service.enqueue(Answer::status(401, R"({"error":{"message":"Key sk-test-4f9a1c2b7d is revoked"}})",
                                   "application/json"));
    service.enqueue(Answer::streamBytes(R"(data: {"error":{"message":"bad key sk-test-4f9a1c2b7d"}})"
                                        "\n\n"));
    // A status line whose reason phrase echoes the key, for each kind of request.
    const auto echoingReason = [] {
        return Answer{[](const auto &) {
            brevora::test::HttpResponse response = brevora::test::HttpResponse::text({}, "text/plain", 401);
            response.reason = "Unknown key " + testKey.toUtf8();
            return response;
        }};
    };
    for (int i = 0; i < 3; ++i) {
        service.enqueue(echoingReason());
    }
    ChatServiceClient client(testKey, service.baseUrl());
    const QStringList texts{waitForValue(client.completeChat(sampleRequest())).error().description,
                            errorText(stream(client).status),
                            waitForValue(client.completeChat(sampleRequest())).error().description,
                            errorText(stream(client).status), errorText(waitForValue(client.listModels()))};
    for (const QString &text : texts) {
        EXPECT_FALSE(text.contains(testKey)) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("[API key]"))) << text.toStdString();
    }
}

TEST(ChatServiceClient, SendsNothingWithAKeyHoldingAControlCharacterOrWithoutAnAddress)
{
    FakeOpenAIService service;
    service.setHandler([](const auto &) { return Answer::models(); });
    for (const char *key : {"sk-a\r\nX-Injected: yes", "sk-a\nb", "sk-a\tb", "sk-a\x7f", "sk-\xc2\x85x"}) {
        ChatServiceClient client(QString::fromUtf8(key), service.baseUrl());
        EXPECT_TRUE(errorText(waitForValue(client.listModels())).contains(QLatin1String("control character")))
            << key;
        EXPECT_FALSE(waitForValue(client.completeChat(sampleRequest())).ok()) << key;
    }
    const Error unset{QStringLiteral("The setting \"openAIBaseURL\" is \"x\", which is not an address.")};
    ChatServiceClient addressless(testKey, Result<QUrl>(unset));
    EXPECT_EQ(errorText(waitForValue(addressless.listModels())), unset.description);
    EXPECT_EQ(errorText(stream(addressless).status), unset.description);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST(ChatServiceClient, GivesUpWhenTheServiceStaysSilent)
{
    FakeOpenAIService service;
    service.enqueue(Answer::silent());
    service.enqueue(Answer::silent());
    ChatServiceClient client(testKey, service.baseUrl());
    client.setTimeout(std::chrono::milliseconds(300));
    const QString expected = QStringLiteral("The chat service at %1 did not answer within 0.3 seconds.")
                                 .arg(service.baseUrl().toString());
    EXPECT_EQ(errorText(stream(client).status), expected);
    EXPECT_EQ(waitForValue(client.completeChat(sampleRequest())).error().description, expected);
}

TEST(ChatServiceClient, ReportsADroppedConnectionAndAnUnreachableServer)
{
    FakeOpenAIService service;
    service.enqueue(Answer::brokenStream({QStringLiteral("partial")}, 20));
    ChatServiceClient client(testKey, service.baseUrl());
    const StreamOutcome dropped = stream(client);
    EXPECT_EQ(dropped.content, QStringLiteral("partial"));
    EXPECT_FALSE(dropped.status.ok());

    ChatServiceClient nobodyHome(testKey, QUrl(QStringLiteral("http://127.0.0.1:1")));
    const QString refused = errorText(stream(nobodyHome).status);
    EXPECT_TRUE(refused.contains(QLatin1String("refused"), Qt::CaseInsensitive)) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QLatin1String("http://127.0.0.1:1"))) << refused.toStdString();
}

TEST(ChatServiceClient, SendsTheKeyOnlyOverHttpsOrToThisMachine)
{
    FakeOpenAIService service;
    service.setHandler([](const auto &) { return Answer::models(); });
    // Were the client to send anything to these hosts, the fake would record it.
    brevora::test::mapOutsideHostsTo({QStringLiteral("example.com"), QStringLiteral("10.0.0.7")},
                                     service.baseUrl());
    for (const char *address :
         {"http://example.com", "http://10.0.0.7:8080/v1", "ftp://example.com", "example.com", "http://"}) {
        ChatServiceClient client(testKey, QUrl(QString::fromLatin1(address)));
        const QString error = errorText(waitForValue(client.listModels()));
        EXPECT_FALSE(error.isEmpty()) << address;
        EXPECT_FALSE(error.contains(testKey));
    }
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_TRUE(
        errorText(
            waitForValue(ChatServiceClient(testKey, QUrl(QStringLiteral("http://example.com"))).listModels()))
            .startsWith(QStringLiteral("Refusing to send the API key to example.com over plain http")));
    brevora::test::resetNetworkAccess();

    const QString port = QString::number(service.server().port());
    for (const QString &address :
         {QStringLiteral("http://127.0.0.1:%1"), QStringLiteral("http://localhost:%1/")}) {
        ChatServiceClient client(testKey, QUrl(address.arg(port)));
        EXPECT_TRUE(waitForValue(client.listModels()).ok()) << address.toStdString();
    }
    for (const char *host : {"127.0.0.1", "127.8.9.10", "localhost", "LOCALHOST", "::1"}) {
        EXPECT_TRUE(ChatServiceClient::isLoopbackHost(QString::fromLatin1(host))) << host;
    }
    for (const char *host : {"128.0.0.1", "localhost.example.com", "::2", "10.0.0.1", ""}) {
        EXPECT_FALSE(ChatServiceClient::isLoopbackHost(QString::fromLatin1(host))) << host;
    }
}
