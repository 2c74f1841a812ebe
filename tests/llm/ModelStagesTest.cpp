/*
 * Tests the model stages (summarizer, chat store, emphasizer, categorizer and tag generator),
 * endpoint resolution and text bindings against a fake OpenAI-style service that plays queued or
 * handler-made answers and records each request. The fixture builds endpoints that point at that
 * service, makes summarizers with a chosen character limit, and hands out a binding that logs
 * every write to a caller-owned string. Each test queues answers, runs a stage to completion
 * through waitForValue or QCoro::waitFor, then checks both the recorded request and what reached
 * the caller's text. Calls must run one at a time, because recorded requests and written values
 * accumulate in shared fields until cleared.
 */
#include "llm/ChatStore.h"
#include "llm/Emphasizer.h"
#include "llm/ModelEndpoint.h"
#include "llm/Summarizer.h"
#include "llm/TagGenerator.h"
#include "llm/TextCategorizer.h"
#include "settings/APIKeyManager.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"
#include "tests/llm/WaitFor.h"
#include "tests/support/FakeOpenAIService.h"
#include "tests/support/TempXdg.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace brevora;
using brevora::test::FakeOpenAIService;
using brevora::test::RecordedRequest;
using brevora::test::waitForValue;
using Answer = brevora::test::FakeOpenAIService::Answer;

namespace {

// Every fixture endpoint carries this key, so the authorization checks compare the header against
// "Bearer " followed by it.
const QString storedKey = QStringLiteral("sk-stored-8e2d5a7c1f");

// Each stage asks the endpoint it is given: the fake service, with a key and a model.
class ModelStages : public ::testing::Test
{
protected:
    // The default model is the one the emphasizer test expects to see in its request; tests that
    // pass another model check that it reaches the request body unchanged.
    ModelEndpoint endpoint(const QString &model = QStringLiteral("gpt-4o")) const
    {
        return ModelEndpoint{service.baseUrl(), storedKey, model};
    }
    // Static because it needs no fixture state; the default limit is the setting that the cut test
    // maps to 100'000 characters.
    static Summarizer summarizer(int maxCharacters = Settings::defaultMaxArticleCharacters)
    {
        return Summarizer(maxCharacters);
    }

    // A caller-owned text that remembers every value written to it.
    TextBinding recordingBinding()
    {
        // Both lambdas capture this, so a binding must not outlive the fixture. The setter both
        // replaces the text and logs the value, letting tests check the final text and each
        // intermediate write in order.
        return TextBinding([this] { return text; },
                           [this](const QString &value) {
                               text = value;
                               writes.append(value);
                           });
    }

    // Uses EXPECT rather than ASSERT, so a wrong request count is reported while the test still
    // goes on to inspect the first request.
    const RecordedRequest &onlyRequest()
    {
        EXPECT_EQ(service.requests().size(), 1);
        return service.requests().first();
    }

    // Holds every request since the last clearRequests, which is why later parts of a test clear
    // it before counting again.
    FakeOpenAIService service;
    // The caller-owned text; tests preset it to see whether a stage appends to it or replaces it.
    QString text;
    // Grows across calls in a test and is never cleared by the fixture.
    QStringList writes;
};

// The exact first user message sent for an English article. The leading spaces and the indented
// line breaks are part of the expected text, so any whitespace change in the summarizer's prompt
// breaks this comparison.
const QString englishPrompt =
    QStringLiteral("    Act as American economist Orvanek, rewrite the article in English up to 250 words "
                   "and highlight the most "
                   "important information with bold formatting. The result's format is markdown. Double "
                   "check the word count of the "
                   "answer.\n    Use the original article title. Don't add Orvanek's name. The result's "
                   "language should be as same "
                   "as the previous part or the next part's language.\n    I want a direct answer without "
                   "any additional text, "
                   "explanations, or preambles.\n    Please exclude article title, any additional text, "
                   "commentary, explanation or "
                   "word count outside of the answer.\n    \nArticle:\nPlease summarize the following text:");

} // namespace

TEST_F(ModelStages, SummarizerSendsThePromptAndStreamsAfterTheCallersText)
{
    // At about 2,900 characters this is longer than the 2,000-character language sample, which
    // lets the last check prove that the article goes out uncut.
    const QString article = QStringLiteral("A plain article about rents. ").repeated(100);
    service.enqueue(Answer::stream({QStringLiteral("**Rents**"), QStringLiteral(" rose.")}));
    // Preset so the writes show that pieces are appended after the caller's text instead of
    // replacing it.
    text = QStringLiteral("Before");

    ASSERT_TRUE(
        waitForValue(summarizer().summarize(article, endpoint(QStringLiteral("gpt-4")), recordingBinding()))
            .ok());

    // The role-only first piece and the finishing piece without text rewrite the same text.
    EXPECT_EQ(writes, (QStringList{QStringLiteral("Before"), QStringLiteral("Before**Rents**"),
                                   QStringLiteral("Before**Rents** rose."),
                                   QStringLiteral("Before**Rents** rose.")}));
    const RecordedRequest &request = onlyRequest();
    EXPECT_EQ(request.path, QStringLiteral("/v1/chat/completions"));
    EXPECT_EQ(request.header("authorization"), "Bearer " + storedKey.toUtf8());
    EXPECT_TRUE(request.isStreamed());
    // The summarizer asks for a plain streamed reply, unlike the categorizer, which asks for a
    // JSON object.
    EXPECT_FALSE(request.body.contains(QStringLiteral("response_format")));
    EXPECT_EQ(request.model(), QStringLiteral("gpt-4"));
    EXPECT_DOUBLE_EQ(request.temperature(), 0.4);
    // Both the prompt and the article go out as user messages, the prompt first.
    EXPECT_EQ(request.roles(), (QStringList{QStringLiteral("user"), QStringLiteral("user")}));
    EXPECT_EQ(request.messageContent(0), englishPrompt);
    EXPECT_EQ(request.messageContent(1), article); // whole, not cut to the language sample
}

TEST_F(ModelStages, SummarizerAsksForTheArticlesLanguage)
{
    // A handler answers each request, so the three calls below need no queued answers.
    service.setHandler([](const auto &) { return Answer::stream({QStringLiteral("ok")}); });
    const QString german = QStringLiteral(
        "Die Mieten in Zürich sind in zwei Jahren um achtzehn Prozent gestiegen, und mehrere Cafés mussten "
        "schließen. Der Stadtrat prüft nun eine Obergrenze für die Mieten von Geschäftsräumen in der "
        "Altstadt.");
    ASSERT_TRUE(waitForValue(summarizer().summarize(german, endpoint(), recordingBinding())).ok());
    EXPECT_TRUE(service.requests().first().messageContent(0).contains(
        QStringLiteral("rewrite the article in German up to 250 words")));

    // Only the first 2000 characters decide: German after them is not seen.
    service.clearRequests();
    // The first 2,000 characters are all 'x', so the language sample contains no German and the
    // prompt does not name German.
    ASSERT_TRUE(waitForValue(summarizer().summarize(QString(2000, QLatin1Char('x')) + german, endpoint(),
                                                    recordingBinding()))
                    .ok());
    EXPECT_FALSE(service.requests().first().messageContent(0).contains(QStringLiteral(" in German ")));

    service.clearRequests();
    // An empty article still produces both user messages; the second one is simply empty.
    ASSERT_TRUE(waitForValue(summarizer().summarize(QString(), endpoint(), recordingBinding())).ok());
    EXPECT_EQ(service.requests().first().roles(),
              (QStringList{QStringLiteral("user"), QStringLiteral("user")}));
    EXPECT_EQ(service.requests().first().messageContent(1), QString());
}

// A long article goes to the model only up to maxArticleCharacters, ending where a sentence ends.
TEST_F(ModelStages, SummarizerSendsAnArticleOnlyUpToMaxArticleCharacters)
{
    service.setHandler([](const auto &) { return Answer::stream({QStringLiteral("ok")}); });
    // Each sentence is 48 characters, so 100'000 repeats give 4.8 million characters, well above
    // either limit.
    const QString article =
        QStringLiteral("The rents in the old town rose again this year. ").repeated(100'000);
    ASSERT_GT(article.size(), 4'000'000);
    const struct
    {
        int setting;
        int expectedLimit;
    } cases[] = {{Settings::defaultMaxArticleCharacters, 100'000}, {1'000, 1'000}};
    for (const auto &[setting, expectedLimit] : cases) {
        SCOPED_TRACE(setting);
        service.clearRequests();
        ASSERT_TRUE(
            waitForValue(summarizer(setting).summarize(article, endpoint(), recordingBinding())).ok());
        const QString sent = onlyRequest().messageContent(1);
        EXPECT_LE(sent.size(), expectedLimit);
        // The cut falls at the last sentence end within the limit, so it loses less than one
        // 48-character sentence plus its space. For a limit of 1,000, 20 sentences take 960
        // characters; dropping the trailing space leaves 959, which lies inside (940, 1000].
        EXPECT_GT(sent.size(), expectedLimit - 60);
        EXPECT_TRUE(sent.endsWith(QStringLiteral("this year."))) << sent.right(40).toStdString();
        // The sent text must be an exact prefix of the article, with nothing trimmed from the
        // start or rewritten.
        EXPECT_TRUE(article.startsWith(sent));
    }
}

TEST(Summarizer, ArticleForModelEndsAtASentenceOrLineWithinTheLimit)
{
    // Placed at code units 39 and 40, so a cut at 40 would split it in half.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 code units
    const struct
    {
        const char *name;
        QString text;
        int limit;
        QString expected;
    } cases[] = {
        {"short enough", QStringLiteral("One. Two."), 9, QStringLiteral("One. Two.")},
        {"sentence end", QStringLiteral("First one here. Second one here. Third one goes on"), 40,
         QStringLiteral("First one here. Second one here.")},
        {"line end", QStringLiteral("a line of text\nanother line of text\nand a third line"), 45,
         QStringLiteral("a line of text\nanother line of text")},
        {"other scripts", QStringLiteral("東京は晴れです。大阪は雨です。名古屋は"), 17,
         QStringLiteral("東京は晴れです。大阪は雨です。")},
        {"no sentence end late enough", QStringLiteral("Hi. ") + QStringLiteral("word ").repeated(20), 50,
         QStringLiteral("Hi. ") + QStringLiteral("word ").repeated(9).trimmed()},
        {"no space either", QString(100, QLatin1Char('x')), 40, QString(40, QLatin1Char('x'))},
        {"no half character", QString(39, QLatin1Char('x')) + face + QStringLiteral("yyy"), 40,
         QString(39, QLatin1Char('x'))},
    };
    for (const auto &[name, text, limit, expected] : cases) {
        EXPECT_EQ(Summarizer::articleForModel(text, limit), expected) << name;
    }
}

TEST_F(ModelStages, SummarizerFailureKeepsWhatArrived)
{
    // The first piece arrives before the stream breaks, so the caller keeps that partial text even
    // though the call fails.
    service.enqueue(Answer::brokenStream({QStringLiteral("Half a summ")}, 10));
    text = QStringLiteral("Start|");
    const Status<> broken =
        waitForValue(summarizer().summarize(QStringLiteral("text"), endpoint(), recordingBinding()));
    EXPECT_FALSE(broken.ok());
    EXPECT_EQ(text, QStringLiteral("Start|Half a summ"));

    // Nothing streams before this error, so the text stays as preset. The reported description is
    // the service's own error message.
    service.enqueue(Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json")));
    text = QStringLiteral("Start|");
    const Status<> rejected =
        waitForValue(summarizer().summarize(QStringLiteral("text"), endpoint(), recordingBinding()));
    ASSERT_FALSE(rejected.ok());
    EXPECT_TRUE(rejected.error().description.startsWith(QStringLiteral("Incorrect API key provided")));
    EXPECT_EQ(text, QStringLiteral("Start|"));

    ModelEndpoint plainHttp = endpoint();
    // A plain http address to a remote host is refused with an error naming plain http, and the
    // caller's text is left untouched.
    plainHttp.baseAddress = QUrl(QStringLiteral("http://example.com"));
    const Status<> refused =
        waitForValue(summarizer().summarize(QStringLiteral("text"), plainHttp, recordingBinding()));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().description.contains(QStringLiteral("over plain http")));
    EXPECT_EQ(text, QStringLiteral("Start|"));
}

TEST_F(ModelStages, ChatStoreMergesPiecesByAnswerId)
{
    // Pieces of two answers, "a" and "b", are interleaved. The role-only first piece carries no
    // content, and "created" is in seconds, including a fractional value.
    const QByteArray events = R"(data: {"id":"a","created":1.5,"choices":[{"delta":{"role":"assistant"}}]})"
                              "\n\n"
                              R"(data: {"id":"a","created":2,"choices":[{"delta":{"content":"one"}}]})"
                              "\n\n"
                              R"(data: {"id":"b","created":3,"choices":[{"delta":{"content":"two"}}]})"
                              "\n\n"
                              R"(data: {"id":"a","created":4,"choices":[{"delta":{"content":" more"}}]})"
                              "\n\ndata: [DONE]\n\n";
    service.enqueue(Answer::streamBytes(events));
    // The store owns the client, which is built from a bare key and the fake service address
    // rather than from an endpoint.
    ChatStore store(std::make_unique<ChatServiceClient>(QStringLiteral("sk-x"), service.baseUrl()));
    QCoro::waitFor(store.sendMessages({Message::make(ChatRole::user, QStringLiteral("hi"))},
                                      QStringLiteral("m"), recordingBinding()));
    EXPECT_FALSE(store.error());
    // One message per answer id, in the order the ids first appeared.
    ASSERT_EQ(store.messages().size(), 2);
    // The pieces of "a" are joined in arrival order, and the time comes from the last piece:
    // created 4 seconds becomes 4,000 ms UTC.
    EXPECT_EQ(store.messages()[0],
              (Message{QStringLiteral("a"), ChatRole::assistant, QStringLiteral("one more"),
                       QDateTime::fromMSecsSinceEpoch(4000, Qt::UTC)}));
    EXPECT_EQ(store.messages()[1].content, QStringLiteral("two"));
    // Each piece writes the full text of its own answer, not a mix across ids: first the empty
    // role-only answer "a", then "one", then "b" alone as "two", then "a" again as "one more".
    EXPECT_EQ(writes, (QStringList{QString(), QStringLiteral("one"), QStringLiteral("two"),
                                   QStringLiteral("one more")}));
    // The messages sent are kept apart from the answers.
    EXPECT_EQ(store.inputMessages().size(), 1);

    // The next request starts from empty lists and clears the old error.
    service.enqueue(Answer::status(500));
    QCoro::waitFor(store.sendMessages({}, QStringLiteral("m"), recordingBinding()));
    EXPECT_TRUE(store.messages().isEmpty());
    ASSERT_TRUE(store.error());
    // An empty but successful stream is enough to clear the error from the previous call.
    service.enqueue(Answer::stream({}));
    QCoro::waitFor(store.sendMessages({}, QStringLiteral("m"), recordingBinding()));
    EXPECT_FALSE(store.error());
}

TEST_F(ModelStages, EmphasizerReplacesTheTextOnceWithTheWholeAnswer)
{
    // The answer arrives as two pieces, yet the binding must see only their joined result.
    service.enqueue(Answer::stream({QStringLiteral("The **rent**"), QStringLiteral(" rose.")}, 5));
    text = QStringLiteral("The rent rose.");
    ASSERT_TRUE(
        waitForValue(Emphasizer().emphasize(QStringLiteral("The rent rose."), endpoint(), recordingBinding()))
            .ok());
    // A single write proves the text is replaced once at the end, not updated per piece as the
    // summarizer does.
    EXPECT_EQ(writes, QStringList{QStringLiteral("The **rent** rose.")});
    const RecordedRequest &request = onlyRequest();
    EXPECT_TRUE(request.isStreamed());
    EXPECT_EQ(request.model(), QStringLiteral("gpt-4o"));
    EXPECT_DOUBLE_EQ(request.temperature(), 0.4);
    // The text being emphasized goes first as an assistant message, followed by the instruction as
    // a user message.
    EXPECT_EQ(request.roles(), (QStringList{QStringLiteral("assistant"), QStringLiteral("user")}));
    EXPECT_EQ(request.messageContent(0), QStringLiteral("The rent rose."));
    EXPECT_EQ(
        request.messageContent(1),
        QStringLiteral(
            "utilize bold markdown formatting to inline highlight all of the words that carry the most "
            "meaning "
            "or context related to the topic or main idea of the article. Highlighting should not be "
            "restricted to important points alone but should also encompass words that contextualize these "
            "important terms, such as why, how, what. The result's language should be as same as the "
            "article's original language. 10% ~ 20% words should be highlighted.\n"));
}

TEST_F(ModelStages, EmphasizerEdgeCases)
{
    // An empty text is still sent; an answer without text empties the caller's text.
    service.enqueue(Answer::stream({}));
    text = QStringLiteral("summary");
    ASSERT_TRUE(waitForValue(Emphasizer().emphasize(QString(), endpoint(), recordingBinding())).ok());
    EXPECT_EQ(service.requests().first().messageContent(0), QString());
    // Replacing rather than appending means an empty answer clears the caller's text.
    EXPECT_EQ(text, QString());

    // A failure still replaces the text by what arrived, then reports the error.
    service.enqueue(Answer::brokenStream({QStringLiteral("**half")}, 10));
    text = QStringLiteral("summary");
    EXPECT_FALSE(
        waitForValue(Emphasizer().emphasize(QStringLiteral("summary"), endpoint(), recordingBinding())).ok());
    // The partial piece replaces the preset text before the failure is reported.
    EXPECT_EQ(text, QStringLiteral("**half"));
    service.enqueue(Answer::errorFile(QStringLiteral("error-500-server.json")));
    text = QStringLiteral("summary");
    EXPECT_FALSE(
        waitForValue(Emphasizer().emphasize(QStringLiteral("summary"), endpoint(), recordingBinding())).ok());
    // No piece arrived, so the replacement is an empty text.
    EXPECT_EQ(text, QString());

    // Nothing is cached: the same text twice is two requests.
    service.clearRequests();
    service.setHandler([](const auto &) { return Answer::stream({QStringLiteral("x")}); });
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(
            waitForValue(Emphasizer().emphasize(QStringLiteral("same"), endpoint(), recordingBinding()))
                .ok());
    }
    EXPECT_EQ(service.requests().size(), 2);
}

TEST_F(ModelStages, CategorizerPromptAndRequest)
{
    const QString expectedPrompt = QStringLiteral(
        "The possible categories are: Science, Technology, Engineering, Mathematics, Education, Business, "
        "Lifestyle, "
        "Sports, Health, Entertainment.\nThe possible subcategories under 'Technology' are: "
        "InformationTechnology, AI, "
        "Cybersecurity, DataScience, CloudComputing, SoftwareDevelopment, Hardware, Telecommunications, "
        "InternetOfThings, VirtualAndAugmentedReality.\n\nPlease carefully read the text and then categorize "
        "it by "
        "providing a JSON object with the category and subcategory. Your response should ONLY be this JSON "
        "object, in "
        "the following format: { \"category\": \"<category>\", \"subcategory\": \"<subcategory>\" }\nDo not "
        "include "
        "any other text in your response.\n\nHere is the text you need to categorize:\n\n");
    const TextCategorizer categorizer;
    // Shows the layout: the prompt, then the text, then one newline, even when the text is empty.
    EXPECT_EQ(categorizer.makeCategorizerPrompt(QString()), expectedPrompt + QLatin1Char('\n'));
    EXPECT_TRUE(categorizer.makeCategorizerPrompt(QString()).endsWith(QStringLiteral(":\n\n\n")));

    // The extra "score" field in the answer is ignored; only the two names are read.
    service.enqueue(
        Answer::completion(QStringLiteral(R"({"category":"Technology","subcategory":"AI","score":3})")));
    EXPECT_EQ(QCoro::waitFor(
                  categorizer.categorize(QStringLiteral("About GPUs."), endpoint(QStringLiteral("gpt-4")))),
              (CategoryResult{QStringLiteral("Technology"), QStringLiteral("AI")}));
    const RecordedRequest &request = onlyRequest();
    // A single non-streamed request that asks for a JSON object in reply.
    EXPECT_FALSE(request.isStreamed());
    EXPECT_TRUE(request.asksForJsonObject());
    EXPECT_EQ(request.model(), QStringLiteral("gpt-4"));
    EXPECT_DOUBLE_EQ(request.temperature(), 0.4);
    EXPECT_EQ(request.roles(), QStringList{QStringLiteral("user")});
    EXPECT_EQ(request.messageContent(0), expectedPrompt + QStringLiteral("About GPUs.\n"));
    EXPECT_EQ(request.header("authorization"), "Bearer " + storedKey.toUtf8());
}

TEST_F(ModelStages, CategorizerGivesTwoEmptyNamesForEveryFailure)
{
    QFile truncated(FakeOpenAIService::corpusPath(QStringLiteral("completion-json-object-truncated.json")));
    ASSERT_TRUE(truncated.open(QIODevice::ReadOnly));
    // Covered failures: a missing subcategory, JSON wrapped in a code fence, a truncated body, no
    // choices, an auth error, a rate-limit error and a broken stream. Each must yield the empty
    // pair, not an exception or a partial result.
    const QList<Answer> answers{
        Answer::completion(QStringLiteral(R"({"category":"Technology"})")),
        Answer::completion(QStringLiteral("```json\n{\"category\":\"Science\",\"subcategory\":\"AI\"}\n```")),
        Answer::json(truncated.readAll()),
        Answer::json(R"({"choices":[]})"),
        Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json")),
        Answer::errorFile(QStringLiteral("error-429-rate-limit.json")),
        Answer::brokenStream({}),
    };
    for (const Answer &answer : answers) {
        service.enqueue(answer);
        EXPECT_EQ(QCoro::waitFor(TextCategorizer().categorize(QStringLiteral("text"), endpoint())),
                  CategoryResult{});
    }
    // Names outside the prompt's lists are returned as given; the answer is not checked against
    // the lists.
    service.enqueue(Answer::completion(QStringLiteral(R"({"category":"Cooking","subcategory":"Baking"})")));
    EXPECT_EQ(QCoro::waitFor(TextCategorizer().categorize(QStringLiteral("text"), endpoint())),
              (CategoryResult{QStringLiteral("Cooking"), QStringLiteral("Baking")}));
}

TEST_F(ModelStages, TagGeneratorRequestAndAnswers)
{
    // The quotes and the line break are inserted verbatim between single quotes in the user
    // message, without escaping.
    const QString given = QStringLiteral("Title 'quoted'\ntranscript line");
    service.enqueue(Answer::completion(QStringLiteral(R"(["transformers", "Ada Lovelace"])")));
    // The key given in this endpoint, not the fixture's key, must reach the authorization header.
    const ModelEndpoint givenKey{service.baseUrl(), QStringLiteral("sk-given-1234"),
                                 QStringLiteral("gpt-4o")};
    EXPECT_EQ(QCoro::waitFor(TagGenerator().generateTags(given, givenKey, 0.01)),
              (QStringList{QStringLiteral("transformers"), QStringLiteral("Ada Lovelace")}));
    const RecordedRequest &request = onlyRequest();
    EXPECT_EQ(request.header("authorization"), "Bearer sk-given-1234");
    EXPECT_FALSE(request.isStreamed());
    EXPECT_FALSE(request.body.contains(QStringLiteral("response_format")));
    EXPECT_EQ(request.model(), QStringLiteral("gpt-4o"));
    EXPECT_DOUBLE_EQ(request.temperature(), 0.01);
    // Checks the serialized number, so 0.01 must be written as is rather than as a long binary
    // expansion.
    EXPECT_TRUE(request.rawBody.contains("\"temperature\":0.01")) << request.rawBody.toStdString();
    EXPECT_EQ(request.roles(), (QStringList{QStringLiteral("system"), QStringLiteral("user")}));
    EXPECT_EQ(request.systemMessage(),
              QStringLiteral(
                  "You are a helpful assistant that generates up to top 5 relevant tags for a given article. "
                  "The result must be an array of string. Please add the author's name if the author's "
                  "name is available. Each tag should be at most in 2 words. Except for names, tags should "
                  "be in lowercase."));
    EXPECT_EQ(request.messageContent(1),
              QStringLiteral("Generate up to top 5 most relevant tags for the following article: 'Title "
                             "'quoted'\ntranscript line'.\n\nTags:"));

    // A quota error, a fenced JSON array and a bare 502 each give an empty tag list.
    for (const Answer &answer :
         {Answer::errorFile(QStringLiteral("error-429-insufficient-quota.json")),
          Answer::completion(QStringLiteral("```json\n[\"a\"]\n```")), Answer::status(502)}) {
        service.enqueue(answer);
        EXPECT_TRUE(QCoro::waitFor(TagGenerator().generateTags(given, endpoint(), 0.01)).isEmpty());
    }
}

// A read's endpoint is the settings' service address and model with the key the keyring holds; the
// tags' fixed model keeps the service and the key.
TEST(ModelEndpoint, ComesFromTheSettingsAndTheStoredKey)
{
    // A temporary settings location keeps this test from touching real settings.
    brevora::test::TempXdg xdg;
    Settings settings(xdg.settingsFile());
    // A loopback address over plain http resolves without complaint here.
    settings.setOpenAIBaseURL(QStringLiteral("http://127.0.0.1:9/proxy"));
    settings.setOpenAIModel(QStringLiteral("gpt-4"));
    APIKeyManager keys;
    APIKeyStore keyStore(keys);
    ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(storedKey)));

    const Result<ModelEndpoint> resolved = waitForValue(ModelEndpoint::resolve(settings, keyStore));
    ASSERT_TRUE(resolved.ok()) << resolved.error().description.toStdString();
    const ModelEndpoint expected{QUrl(QStringLiteral("http://127.0.0.1:9/proxy")), storedKey,
                                 QStringLiteral("gpt-4")};
    EXPECT_EQ(resolved.value(), expected);
    // Swapping the model keeps the address and the key.
    EXPECT_EQ(resolved.value().withModel(QStringLiteral("gpt-4o")),
              (ModelEndpoint{expected.baseAddress, storedKey, QStringLiteral("gpt-4o")}));
}

// No endpoint when no request could be sent with what is stored, with the error the request gives; a
// missing key is no such case: the service answers for it.
TEST(ModelEndpoint, FailsWithTheErrorARequestWouldGive)
{
    FakeOpenAIService service;
    const struct
    {
        const char *name;
        QString address;
        QString key;
        bool resolves;
    } cases[] = {
        {"unusable address", QStringLiteral("localhost:1"), storedKey, false},
        {"key with a line break", service.baseUrl().toString(), QStringLiteral("sk-line\nbreak"), false},
        {"no key", service.baseUrl().toString(), QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        brevora::test::TempXdg xdg;
        Settings settings(xdg.settingsFile());
        settings.setOpenAIBaseURL(c.address);
        APIKeyManager keys;
        APIKeyStore keyStore(keys);
        ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(c.key)));

        const Result<ModelEndpoint> resolved = waitForValue(ModelEndpoint::resolve(settings, keyStore));
        ASSERT_EQ(resolved.ok(), c.resolves);
        if (!c.resolves) {
            // Builds a client from the same stored key and address; resolve must fail with exactly
            // the error this client's request gives.
            ChatServiceClient client(c.key, settings.openAIBaseAddress());
            const Status<> request = waitForValue(client.listModels());
            ASSERT_FALSE(request.ok());
            EXPECT_EQ(resolved.error(), request.error());
        }
    }
    // No call above reached the fake service: resolving sends nothing, and the failing requests
    // stop before sending.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST(TextBinding, OverAPropertyIgnoresWritesOnceTheObjectIsGone)
{
    auto *object = new QObject;
    object->setProperty("result", QStringLiteral("start"));
    const TextBinding binding = TextBinding::overProperty(object, "result");
    // Reads and writes go through the object's dynamic property.
    binding.set(binding.get() + QStringLiteral("+more"));
    EXPECT_EQ(object->property("result").toString(), QStringLiteral("start+more"));
    delete object;
    // Once the object is deleted, a write is ignored and a read gives an empty text instead of
    // touching freed memory.
    binding.set(QStringLiteral("late"));
    EXPECT_EQ(binding.get(), QString());
}
