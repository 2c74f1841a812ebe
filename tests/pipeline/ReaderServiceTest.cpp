/*
 * Runs the whole reading pipeline against local servers. LocalHttpServer serves the corpus pages
 * and the recorded video data, and a StagedModelService answers the summary, emphasis, category
 * and tags stages, recording each request and the stored row as that request found it.
 * ReadingPipeline points the shared settings at that model service before each test, and read()
 * drives readerService().readArticle through a TextBinding that keeps every write. Tests then
 * compare the stored row, the shown text, the requests and the logged or printed lines. VideoSite
 * also maps the video hosts onto a server of its own, and all tests share one PipelineEnvironment,
 * so rows one test saves remain for later tests.
 */
#include "pipeline/ReaderService.h"
#include "acquire/TitleFetcher.h"
#include "library/ArticleCache.h"
#include "pipeline/ArticleReader.h"
#include "llm/Emphasizer.h"
#include "llm/TagGenerator.h"
#include "settings/Settings.h"
#include "tests/llm/WaitFor.h"
#include "tests/pipeline/OutputCapture.h"
#include "tests/pipeline/PipelineEnvironment.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/ArticlePages.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RewritingAccessManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

using namespace brevora;
using namespace brevora::test;
using Answer = FakeOpenAIService::Answer;

namespace {

// Registered during static initialization, so gtest sets the environment up before the first test
// and tears it down after the last.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new PipelineEnvironment);

// The corpus folder comes from a build definition.
const QString corpus = QStringLiteral(BREVORA_CORPUS_DIR);

// A missing file fails the current test but still returns, giving the empty bytes of an unopened
// file.
QByteArray corpusFile(const QString &path)
{
    QFile file(corpus + QLatin1Char('/') + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The title comes from the metadata file beside each corpus page; a missing file or key gives an
// empty title.
QString expectedTitle(const QString &page)
{
    return QJsonDocument::fromJson(corpusFile(QStringLiteral("readability-pages/") + page +
                                              QStringLiteral("/expected-metadata.json")))
        .object()
        .value(QLatin1String("title"))
        .toString();
}

ArticleCache &store()
{
    // core() is only valid between the environment's SetUp and TearDown, which covers every test
    // body.
    return PipelineEnvironment::core().store();
}

Settings &settings()
{
    return PipelineEnvironment::core().settings();
}

ReaderService readerService()
{
    return PipelineEnvironment::core().readerService();
}

class ReadingPipeline : public ::testing::Test
{
protected:
    // Settings are shared and one test switches them to another service, so each test points them
    // back at its own model service first.
    void SetUp() override
    {
        settings().setOpenAIBaseURL(model.service.baseUrl().toString());
        settings().setOpenAIModel(QStringLiteral("gpt-4"));
        pages.serveFolder(QStringLiteral("/pages"), corpus + QStringLiteral("/readability-pages"));
        pages.route(QStringLiteral("/owls"), HttpResponse::html(brevora::test::owlsArticlePage));
        // The model service looks rows up through this when it records what the store held at each
        // request; rowAt returns those records.
        model.findRow = [](const QString &url) { return store().findArticle(url); };
    }
    // Pages of finished reads are released once control is back in an event loop; release them now.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString corpusPage(const QString &page) const
    {
        return pages.url(QStringLiteral("/pages/") + page + QStringLiteral("/source.html")).toString();
    }
    QString owls() const { return pages.url(QStringLiteral("/owls")).toString(); }

    // Reads an address the way the detail view does, into shown; every write is kept.
    ReadResult read(const QString &address, bool force = true)
    {
        // Only rows of the address being read are recorded.
        model.watchedUrl = address;
        // The setter keeps every value in writes, so tests can check the streamed texts between
        // the first and the last.
        const TextBinding binding([this] { return shown; },
                                  [this](const QString &value) {
                                      shown = value;
                                      writes.append(value);
                                  });
        // Blocks until the read's task completes, running the event loop meanwhile.
        return waitForValue(readerService().readArticle(Article::placeholder(address), binding, force));
    }

    StagedModelService model;
    LocalHttpServer pages;
    QString shown;
    QStringList writes;
};

} // namespace

TEST_F(ReadingPipeline, FreshReadOfAGermanPageStoresEachStageAndAsksEachStageForItsPart)
{
    // The corpus page is German, which the expected language and the summary prompt check.
    const QString address = corpusPage(QStringLiteral("heise"));
    const QString title = expectedTitle(QStringLiteral("heise"));
    // Read before and marked: a forced read clears the category and the tags until it stores new ones, and
    // keeps the mark, which is the user's.
    Article earlier = Article::placeholder(address);
    // An earlier read's summary, star, tags and category, to see which of them a forced read
    // keeps.
    earlier.summary = QStringLiteral("An earlier summary.");
    earlier.isFavorite = true;
    earlier.tags = QStringList{QStringLiteral("old")};
    earlier.category = QStringLiteral("Science");
    store().saveArticle(address, earlier);

    // The tags line is printed to standard output, and the start and end lines go to the service's
    // log category.
    StdoutCapture output;
    LogCapture log("org.brevora.Brevora.ReaderService");
    const ReadResult outcome = read(address);
    ASSERT_TRUE(outcome.ok()) << outcome.error().description.toStdString();

    // What the caller gets back: the page's title and language, with the plain text as content.
    ASSERT_TRUE(outcome.value().webViewResult.has_value());
    const WebViewResult &page = *outcome.value().webViewResult;
    EXPECT_EQ(page.title, title);
    EXPECT_EQ(page.lang, QStringLiteral("de"));
    EXPECT_FALSE(page.content.contains(QLatin1Char('<')));
    EXPECT_TRUE(page.content.contains(QStringLiteral("Einmal-Passwörter")));

    // Stages run strictly in this order, each once.
    EXPECT_EQ(model.stagesRequested(),
              (QList<Stage>{Stage::summary, Stage::emphasis, Stage::category, Stage::tags}));
    // The title in bold, a blank line, then the staged summary: this is stored after the summary
    // stage and given to emphasis.
    const QString headed = QStringLiteral("**") + title + QStringLiteral("**\n\nRents rose by a fifth.");

    // The row after each stage, as the next stage's request found it.
    const std::optional<Article> textStored = model.rowAt(Stage::summary);
    ASSERT_TRUE(textStored.has_value());
    EXPECT_EQ(textStored->title, title);
    EXPECT_EQ(textStored->article, page.content);
    EXPECT_EQ(textStored->host, QStringLiteral("127.0.0.1"));
    // At the summary request the row already holds the fresh text and title, the old summary,
    // category and tags are gone, and the star is still set.
    EXPECT_TRUE(textStored->summary.isEmpty());
    EXPECT_TRUE(textStored->category.isEmpty());
    EXPECT_TRUE(textStored->tags.isEmpty());
    EXPECT_TRUE(textStored->isFavorite);
    // Each stage's recorded row shows the save of the stage before it: the headed summary at
    // emphasis, the emphasized text at category, and the category at tags.
    EXPECT_EQ(model.rowAt(Stage::emphasis)->summary, headed);
    EXPECT_EQ(model.rowAt(Stage::category)->summary, StagedModelService::emphasized);
    EXPECT_EQ(model.rowAt(Stage::category)->category, QString());
    EXPECT_EQ(model.rowAt(Stage::tags)->category, QStringLiteral("Business"));
    const std::optional<Article> finished = store().findArticle(address);
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->summary, StagedModelService::emphasized);
    EXPECT_EQ(finished->category, QStringLiteral("Business"));
    EXPECT_TRUE(finished->subcategory.isEmpty()); // the categorizer's subcategory is not kept
    EXPECT_EQ(finished->tags, (QStringList{QStringLiteral("rents"), QStringLiteral("housing")}));
    EXPECT_TRUE(finished->isFavorite);

    // The reader column: the heading from the start, the summary under it as it streamed, then the
    // emphasized text.
    const QString heading = ArticleReader::headedSummary(title, QString());
    EXPECT_EQ(writes.value(0), heading);
    EXPECT_TRUE(writes.contains(heading + QStringLiteral("Rents rose")));
    EXPECT_TRUE(writes.contains(heading + QStringLiteral("Rents rose by a fifth.")));
    EXPECT_EQ(shown, StagedModelService::emphasized);

    // The requests: the settings' model for the summary, emphasis and category; the tag model fixed.
    const RecordedRequest summary = model.requestOf(Stage::summary);
    EXPECT_EQ(summary.model(), QStringLiteral("gpt-4"));
    // Summary, emphasis and category use the settings' model at temperature 0.4.
    EXPECT_DOUBLE_EQ(summary.temperature(), 0.4);
    EXPECT_TRUE(
        summary.messageContent(0).contains(QStringLiteral("rewrite the article in German up to 250")));
    EXPECT_EQ(summary.messageContent(1), page.content);
    const RecordedRequest emphasis = model.requestOf(Stage::emphasis);
    EXPECT_EQ(emphasis.model(), QStringLiteral("gpt-4"));
    EXPECT_DOUBLE_EQ(emphasis.temperature(), 0.4);
    // Emphasis sends the headed summary as the assistant's turn, followed by the instruction as
    // the user's.
    EXPECT_EQ(emphasis.roles(), (QStringList{QStringLiteral("assistant"), QStringLiteral("user")}));
    EXPECT_EQ(emphasis.messageContent(0), headed);
    EXPECT_EQ(emphasis.messageContent(1), Emphasizer::instruction);
    const RecordedRequest category = model.requestOf(Stage::category);
    EXPECT_EQ(category.model(), QStringLiteral("gpt-4"));
    EXPECT_DOUBLE_EQ(category.temperature(), 0.4);
    EXPECT_TRUE(
        category.messageContent(category.messages().size() - 1).contains(StagedModelService::emphasized));
    const RecordedRequest tags = model.requestOf(Stage::tags);
    // The tag stage ignores the settings' model and uses its own fixed model at temperature 0.01.
    EXPECT_EQ(tags.model(), QStringLiteral("gpt-4o"));
    EXPECT_DOUBLE_EQ(tags.temperature(), 0.01);
    EXPECT_EQ(tags.roles(), (QStringList{QStringLiteral("system"), QStringLiteral("user")}));
    EXPECT_EQ(tags.messageContent(1), TagGenerator::makeUserPrompt(address)); // a web page: its address only
    // Only the category request asks for a structured answer, and every request carries the
    // keyring's key as a bearer token.
    for (const RecordedRequest &request : model.service.requests()) {
        EXPECT_EQ(request.body.contains(QStringLiteral("response_format")),
                  stageOf(request) == Stage::category)
            << stageName(stageOf(request));
        EXPECT_EQ(request.header("authorization"), "Bearer " + pipelineTestKey.toUtf8());
    }

    // Only the fetch and summary steps log to this category; emphasis, category and tags add
    // nothing here.
    const QList<QPair<QtMsgType, QString>> expectedLog{
        {QtInfoMsg, QStringLiteral("fetch article: start")},
        {QtInfoMsg, QStringLiteral("fetch article: end")},
        {QtInfoMsg, QStringLiteral("summarize article: start")},
        {QtInfoMsg, QStringLiteral("summarize article: end")}};
    EXPECT_EQ(log.messages(), expectedLog);
    EXPECT_TRUE(output.text().contains(QStringLiteral("tags = [\"rents\", \"housing\"]\n")));
}

TEST_F(ReadingPipeline, SeveralReadsAtOnceEachFinishWithTheirOwnRows)
{
    // Each summary names the start of its own text and the order it was asked in, so two reads of the
    // same address give different summaries; emphasis marks what it was given.
    int summariesAsked = 0;
    // Each summary quotes the first 12 characters of its own text and the order it was asked in,
    // so the two reads of one address get different summaries.
    model.summary = [&](const RecordedRequest &request) {
        ++summariesAsked;
        return Answer::stream(
            {request.messageContent(1).left(12), QStringLiteral(" #%1").arg(summariesAsked)}, 30);
    };
    // The "E:" prefix followed by the summary it was given shows which summary each shown text
    // came from.
    model.emphasis = [](const RecordedRequest &request) {
        return Answer::stream({QStringLiteral("E:"), request.messageContent(0)}, 30);
    };

    // The same German page appears twice to check that two reads of one address do not mix.
    const QStringList addresses{corpusPage(QStringLiteral("yahoo-4")), corpusPage(QStringLiteral("heise")),
                                corpusPage(QStringLiteral("heise")), owls()};
    QList<QString> shownTexts(addresses.size());
    std::vector<QCoro::Task<ReadResult>> reads;
    // All four reads start before any is awaited, so they run at the same time.
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        reads.push_back(readerService().readArticle(Article::placeholder(addresses.at(i)),
                                                    TextBinding::over(shownTexts[i]), true));
    }
    // Awaiting in list order is enough; the reads keep running while an earlier one is awaited.
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const ReadResult outcome = waitForValue(std::move(reads[static_cast<size_t>(i)]));
        ASSERT_TRUE(outcome.ok()) << addresses.at(i).toStdString();
    }
    EXPECT_EQ(summariesAsked, 4);

    // The language is the word after " in " in each summary prompt, so "rewrite the article in
    // German up to 250" gives German; sorting removes the order in which requests arrived.
    QStringList languages;
    for (const RecordedRequest &request : model.service.requests()) {
        if (stageOf(request) == Stage::summary) {
            const QString prompt = request.messageContent(0);
            languages.append(
                prompt.mid(prompt.indexOf(QStringLiteral(" in ")) + 4).section(QLatin1Char(' '), 0, 0));
        }
    }
    languages.sort();
    EXPECT_EQ(languages, (QStringList{QStringLiteral("English"), QStringLiteral("German"),
                                      QStringLiteral("German"), QStringLiteral("Japanese")}));

    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const std::optional<Article> row = store().findArticle(addresses.at(i));
        ASSERT_TRUE(row.has_value());
        // Each read's text is its own: the heading of its page over a summary of its page.
        const QString ownStart =
            QStringLiteral("E:**") + row->title + QStringLiteral("**\n\n") + row->article.left(12);
        EXPECT_TRUE(shownTexts.at(i).startsWith(ownStart)) << shownTexts.at(i).toStdString();
        EXPECT_EQ(row->category, QStringLiteral("Business"));
        EXPECT_EQ(row->tags.size(), 2);
    }
    // The address read twice holds one of its two reads whole: the last write wins.
    const QString twiceRead = store().findArticle(addresses.at(1))->summary;
    EXPECT_TRUE(twiceRead == shownTexts.at(1) || twiceRead == shownTexts.at(2)) << twiceRead.toStdString();
    EXPECT_NE(shownTexts.at(1), shownTexts.at(2));
    // The first page's title comes from the page, matching the corpus metadata.
    EXPECT_EQ(store().findArticle(addresses.at(0))->title, expectedTitle(QStringLiteral("yahoo-4")));
}

// Every request of a read goes where the read's endpoint says, with its key and model (the tags with
// their fixed model): the endpoint given, or else the one the settings and the keyring name when the read
// starts, whatever they are changed to while it runs.
TEST_F(ReadingPipeline, EveryStageAsksTheEndpointTheReadStartedWith)
{
    // Checks that all four stages were asked, each with the given key, and with the chosen model
    // except for tags.
    const auto expectAsked = [](const StagedModelService &service, const QByteArray &key,
                                const QString &chosen) {
        EXPECT_EQ(service.stagesRequested(),
                  (QList<Stage>{Stage::summary, Stage::emphasis, Stage::category, Stage::tags}));
        for (const RecordedRequest &request : service.service.requests()) {
            SCOPED_TRACE(stageName(stageOf(request)));
            EXPECT_EQ(request.header("authorization"), "Bearer " + key);
            EXPECT_EQ(request.model(), stageOf(request) == Stage::tags ? ReaderService::tagModel : chosen);
        }
    };

    StagedModelService given;
    // An explicit endpoint overrides the settings and the keyring for the whole read.
    const ModelEndpoint endpoint{given.service.baseUrl(), QStringLiteral("sk-given-7c4e1a"),
                                 QStringLiteral("given-model")};
    QString text;
    const ReadResult givenRead = waitForValue(
        readerService().readArticle(Article::placeholder(owls()), endpoint, TextBinding::over(text), true));
    ASSERT_TRUE(givenRead.ok()) << givenRead.error().message().toStdString();
    expectAsked(given, "sk-given-7c4e1a", QStringLiteral("given-model"));
    EXPECT_TRUE(model.service.requests().isEmpty()) << "nothing went to the settings' service";
    EXPECT_EQ(text, StagedModelService::emphasized);

    // Once the summary is asked for, the settings and the key name another service, model and key.
    given.service.clearRequests();
    model.summary = [&given](const RecordedRequest &) {
        settings().setOpenAIBaseURL(given.service.baseUrl().toString());
        settings().setOpenAIModel(QStringLiteral("gpt-4o-mini"));
        // The key is changed without waiting; it is restored, with waiting, once the read ends.
        PipelineEnvironment::core().keys().saveAPIKey(QStringLiteral("sk-changed-0d9b2f"));
        return Answer::stream(StagedModelService::summaryPieces);
    };
    const ReadResult changedMidway = read(owls());
    // Restored before any assertion, since a failed ASSERT returns early and would otherwise leave
    // the changed key for later tests.
    ASSERT_TRUE(waitForValue(PipelineEnvironment::core().keys().saveAPIKey(pipelineTestKey)));
    ASSERT_TRUE(changedMidway.ok()) << changedMidway.error().message().toStdString();
    expectAsked(model, pipelineTestKey.toUtf8(), QStringLiteral("gpt-4"));
    // The changes made during the read sent no request to the other service.
    EXPECT_TRUE(given.service.requests().isEmpty());
}

TEST_F(ReadingPipeline, FailingSummaryOrEmphasisReachesTheCallerWithTheRowAsFarAsItGot)
{
    // A recorded rate-limit error body, which the error description must name.
    const auto refuse = [](const RecordedRequest &) {
        return Answer::errorFile(QStringLiteral("error-429-rate-limit.json"));
    };
    // An answer that would never end: it fails at the answer limit, and what had arrived stays shown. Its
    // pieces are large, as the fixture keeps every text it shows.
    const QByteArray largePiece = R"(data: {"id":"x","created":1,"choices":[{"delta":{"content":")" +
                                  QByteArray("Owls. ").repeated(100'000) + "\"}}]}\n\n";
    const auto endless = [largePiece](const RecordedRequest &) {
        return Answer{[largePiece](const RecordedRequest &) {
            return HttpResponse::generated("", largePiece, 100'000'000, "text/event-stream", false);
        }};
    };
    const struct
    {
        Stage failing;
        StagedModelService::StageAnswer answer;
        QString error;
        QString expectedSummary;
    } cases[] = {
        {Stage::summary, refuse, QStringLiteral("Rate limit"), QString()},
        {Stage::emphasis, refuse, QStringLiteral("Rate limit"),
         QStringLiteral("**Owls at night**\n\nRents rose by a fifth.")},
        {Stage::summary, endless, QStringLiteral("larger than 8 MB"), QString()},
    };
    // Each case first restores working summary and emphasis answers, then replaces only the
    // failing stage's answer.
    for (const auto &[failing, answer, error, expectedSummary] : cases) {
        SCOPED_TRACE(stageName(failing) + (" " + error.toStdString()));
        model.service.clearRequests();
        model.summary = [](const RecordedRequest &) {
            return Answer::stream(StagedModelService::summaryPieces);
        };
        model.emphasis = [](const RecordedRequest &) {
            return Answer::stream({StagedModelService::emphasized});
        };
        (failing == Stage::summary ? model.summary : model.emphasis) = answer;

        const ReadResult outcome = read(owls());
        // A failing summary or emphasis fails the whole read, and the error names the failing
        // step.
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.error().step,
                  failing == Stage::summary ? ReadStep::summary : ReadStep::highlighting);
        EXPECT_TRUE(outcome.error().description.contains(error)) << outcome.error().description.toStdString();
        const std::optional<Article> row = store().findArticle(owls());
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->title, QStringLiteral("Owls at night"));
        EXPECT_TRUE(row->article.contains(QStringLiteral("Owls see well at night")))
            << row->article.toStdString();
        // A failed summary leaves no summary stored; a failed emphasis leaves the headed summary
        // saved before it.
        EXPECT_EQ(row->summary, expectedSummary);
        EXPECT_TRUE(row->category.isEmpty());
        // No stage after the failing one is asked.
        EXPECT_EQ(model.stagesRequested().size(), failing == Stage::summary ? 1 : 2);
        // Only the endless answer streamed text before failing; that text stays shown.
        if (error.contains(QStringLiteral("8 MB"))) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("**Owls at night**\n\nOwls. Owls. ")));
        }
    }
}

// The model is sent the article's beginning up to maxArticleCharacters; the library keeps all of it.
TEST_F(ReadingPipeline, LongArticleIsSummarizedFromItsBeginningAndStoredWhole)
{
    // About 8,000 paragraphs of some 50 characters each, well over three times the default limit.
    QByteArray page = "<html><head><title>Owls</title></head><body><article><h1>Owls</h1>";
    for (int i = 0; i < 8'000; ++i) {
        page += "<p>Owls hunt at night and sleep by day, paragraph " + QByteArray::number(i) + ".</p>";
    }
    pages.route(QStringLiteral("/long"), HttpResponse::html(page + "</article></body></html>"));
    const QString address = pages.url(QStringLiteral("/long")).toString();
    // The row of the long page's address is the one recorded.
    model.watchedUrl = address;

    const ReadResult outcome = read(address);
    ASSERT_TRUE(outcome.ok()) << outcome.error().description.toStdString();
    const QString sent = model.requestOf(Stage::summary).messageContent(1);
    const QString stored = model.rowAt(Stage::summary)->article;
    // The text sent is cut within the last 100 characters of the limit and ends on a full stop, so
    // the cut falls after a whole paragraph.
    EXPECT_LE(sent.size(), Settings::defaultMaxArticleCharacters);
    EXPECT_GT(sent.size(), Settings::defaultMaxArticleCharacters - 100);
    EXPECT_TRUE(sent.endsWith(QLatin1Char('.'))) << sent.right(30).toStdString();
    EXPECT_GT(stored.size(), 3 * Settings::defaultMaxArticleCharacters);
    // The text sent is a prefix of the stored text, and the store keeps the whole text.
    EXPECT_TRUE(stored.startsWith(sent));
    EXPECT_EQ(store().findArticle(address)->article, stored);
}

TEST_F(ReadingPipeline, CategoryAndTagAnswersAreStoredAsGivenOrLeftOut)
{
    // A category outside the taxonomy is stored as given. An empty category stays empty. A tag
    // answer that is not a JSON array gives no tags and prints an empty list.
    const struct
    {
        const char *name;
        QString categoryAnswer;
        QString tagAnswer;
        QString expectedCategory;
        QStringList expectedTags;
        QString expectedLine;
    } cases[] = {
        {"outside the taxonomy",
         QStringLiteral(R"({"category":"Cooking","subcategory":"Baking"})"),
         QStringLiteral(R"(["owls"])"),
         QStringLiteral("Cooking"),
         {QStringLiteral("owls")},
         QStringLiteral("tags = [\"owls\"]\n")},
        {"empty answers",
         QStringLiteral(R"({"category":"","subcategory":""})"),
         QStringLiteral("owls, birds"),
         QString(),
         {},
         QStringLiteral("tags = []\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The lambdas capture the current row by reference, which lives for the whole read.
        model.category = [&](const RecordedRequest &) { return Answer::completion(c.categoryAnswer); };
        model.tags = [&](const RecordedRequest &) { return Answer::completion(c.tagAnswer); };
        // A new capture for each case, so each case checks only its own printed line.
        StdoutCapture output;
        ASSERT_TRUE(read(owls()).ok());
        const std::optional<Article> row = store().findArticle(owls());
        EXPECT_EQ(row->category, c.expectedCategory);
        EXPECT_TRUE(row->subcategory.isEmpty());
        EXPECT_EQ(row->tags, c.expectedTags);
        EXPECT_EQ(row->summary, StagedModelService::emphasized);
        EXPECT_TRUE(output.text().contains(c.expectedLine)) << output.text().toStdString();
    }
}

TEST_F(ReadingPipeline, FailingCategoryAndTagsLeaveTheReadWholeAndAreNamed)
{
    model.category = [](const RecordedRequest &) {
        return Answer::errorFile(QStringLiteral("error-429-rate-limit.json"));
    };
    model.tags = [](const RecordedRequest &) { return Answer::status(503); };
    StdoutCapture output;
    const ReadResult outcome = read(owls());
    ASSERT_TRUE(outcome.ok()) << outcome.error().message().toStdString();
    // Category and tags failures do not fail the read; they are listed as skipped, in stage order.
    const QList<ReadError> &skipped = outcome.value().skipped;
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_EQ(skipped.at(0).step, ReadStep::category);
    EXPECT_TRUE(skipped.at(0).description.contains(QStringLiteral("Rate limit")))
        << skipped.at(0).description.toStdString();
    EXPECT_EQ(skipped.at(1).step, ReadStep::tags);
    EXPECT_TRUE(skipped.at(1).message().startsWith(QStringLiteral("the tags could not be made: ")))
        << skipped.at(1).message().toStdString();
    const std::optional<Article> row = store().findArticle(owls());
    EXPECT_EQ(row->summary, StagedModelService::emphasized);
    EXPECT_TRUE(row->category.isEmpty());
    EXPECT_TRUE(row->tags.isEmpty());
    // The printed line shows an empty list even when tagging failed.
    EXPECT_TRUE(output.text().contains(QStringLiteral("tags = []\n")));
}

// An imported link comes with the tags its file gave it: a read adds its own to them, and a failed tagging
// takes none away.
TEST_F(ReadingPipeline, TagsAnImportGaveStayAndTheReadsTagsJoinThem)
{
    // "Housing" matches the imported "housing", so it adds nothing; only "rents" is new, and it
    // comes after the imported tags.
    const struct
    {
        const char *name;
        StagedModelService::StageAnswer tagAnswer;
        QStringList expectedTags;
    } cases[] = {
        {"tagged",
         [](const RecordedRequest &) { return Answer::completion(QStringLiteral(R"(["rents","Housing"])")); },
         {QStringLiteral("housing"), QStringLiteral("to read"), QStringLiteral("rents")}},
        {"tagging failed",
         [](const RecordedRequest &) { return Answer::status(503); },
         {QStringLiteral("housing"), QStringLiteral("to read")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly imported row holding only the imported tags, with no
        // rows recorded from the case before.
        model.rowsAtRequests.clear();
        store().deleteArticle(owls());
        Article imported = Article::placeholder(owls());
        imported.tags = {QStringLiteral("housing"), QStringLiteral("to read")};
        // The import must add this one link as new, not count it as already known.
        ASSERT_EQ(store().importArticles({imported}).value().added, 1);
        model.tags = c.tagAnswer;
        StdoutCapture output;
        ASSERT_TRUE(read(owls()).ok());
        // Kept through the read's first save, before the model has tagged anything.
        EXPECT_EQ(model.rowAt(Stage::summary)->tags, imported.tags);
        const std::optional<Article> row = store().findArticle(owls());
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->summary, StagedModelService::emphasized);
        EXPECT_EQ(row->tags, c.expectedTags);
    }
}

// The star is the user's: pressed while the summary streams in, it survives every save the read makes
// after it, and unstarring works the same way.
TEST_F(ReadingPipeline, AStarPressedDuringAReadStays)
{
    const QString address = owls();
    // Both directions: starring an unstarred row and unstarring a starred one.
    for (const bool starred : {true, false}) {
        SCOPED_TRACE(starred);
        store().saveArticle(address, Article::placeholder(address));
        // The row starts with the opposite star, so the pressed star is the only source of the
        // expected value.
        ASSERT_TRUE(store().setFavorite(address, !starred));
        model.service.clearRequests();
        model.rowsAtRequests.clear();
        // The star changes from inside the summary answer, after the read's first save and before
        // its later ones.
        model.summary = [&](const RecordedRequest &) {
            EXPECT_TRUE(store().setFavorite(address, starred));
            return Answer::stream(StagedModelService::summaryPieces, 50);
        };
        ASSERT_TRUE(read(address).ok());
        ASSERT_TRUE(model.rowAt(Stage::tags).has_value());
        EXPECT_EQ(model.rowAt(Stage::tags)->isFavorite, starred); // after the summary's and category's saves
        const std::optional<Article> row = store().findArticle(address);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->isFavorite, starred);
        EXPECT_EQ(row->summary, StagedModelService::emphasized);
        EXPECT_EQ(row->category, QStringLiteral("Business"));
        EXPECT_EQ(row->tags, (QStringList{QStringLiteral("rents"), QStringLiteral("housing")}));
    }
}

TEST_F(ReadingPipeline, PageWithoutArticleEndsWithoutErrorAndStoresNothing)
{
    pages.route(QStringLiteral("/empty"),
                HttpResponse::html("<html><head><title>Nothing</title></head><body></body></html>"));
    // 200,000 pseudo-random bytes from the fixed seed 7, served as HTML; 50,000 words of four
    // bytes fill the array exactly.
    QByteArray noise(200'000, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    pages.route(QStringLiteral("/noise"), HttpResponse::text(noise, "text/html"));
    // Paragraphs generated up to 50,000,000 bytes, past the page size limit that the expected
    // error names.
    pages.route(QStringLiteral("/huge"),
                HttpResponse::generated("<html><body><article>", "<p>Owls hunt at night.</p>", 50'000'000,
                                        "text/html", false));
    // The missing path has no route, so loading it fails.
    const struct
    {
        const char *path;
        QString why;
    } cases[] = {
        {"/empty", QStringLiteral("no readable article")},
        {"/missing", QStringLiteral("Could not load")},
        {"/noise", QStringLiteral("not a readable article")},
        {"/huge", QStringLiteral("larger than 10 MB")},
    };
    for (const auto &[path, why] : cases) {
        const QString address = pages.url(QString::fromLatin1(path)).toString();
        SCOPED_TRACE(address.toStdString());
        // Preset, so the checks below show that nothing was written to the view.
        shown = QStringLiteral("kept");
        writes.clear();
        LogCapture log("org.brevora.Brevora.ReaderService");
        const ReadResult outcome = read(address);
        ASSERT_TRUE(outcome.ok());
        EXPECT_FALSE(outcome.value().webViewResult.has_value());
        ASSERT_TRUE(outcome.value().notRead.has_value());
        EXPECT_EQ(outcome.value().notRead->step, ReadStep::page);
        EXPECT_TRUE(outcome.value().notRead->description.contains(why))
            << outcome.value().notRead->description.toStdString();
        EXPECT_FALSE(outcome.value().notRead->description.contains(QLatin1Char('<')))
            << outcome.value().notRead->description.toStdString();
        // A page that is not read leaves no row in the store, even for an address never seen
        // before.
        EXPECT_FALSE(store().findArticle(address).has_value());
        EXPECT_EQ(shown, QStringLiteral("kept"));
        EXPECT_TRUE(writes.isEmpty());
        EXPECT_EQ(log.messages().size(), 1); // only "fetch article: start"
    }
    // None of the four cases reached the model.
    EXPECT_TRUE(model.service.requests().isEmpty());
}

TEST_F(ReadingPipeline, WithoutForceTheStoredArticleIsShownOrCompleted)
{
    const QString address = owls();
    // A stored summary is shown as it is; the empty stored title takes the page's.
    Article summarized = Article::placeholder(address);
    summarized.summary = QStringLiteral("**Owls** hunt at night.");
    store().saveArticle(address, summarized);
    // Without force a stored summary is only shown; the page is still loaded for the title, but no
    // model request is made.
    ASSERT_TRUE(read(address, false).ok());
    EXPECT_EQ(shown, summarized.summary);
    EXPECT_TRUE(model.service.requests().isEmpty());
    EXPECT_EQ(store().findArticle(address)->title, QStringLiteral("Owls at night"));

    // Stored text without a summary is summarized and emphasized as a fresh read does; its category and
    // tags stay.
    Article textOnly = Article::placeholder(address);
    textOnly.title = QStringLiteral("Stored title");
    textOnly.article = QStringLiteral("Owls hear their prey in the dark.");
    textOnly.category = QStringLiteral("Science");
    textOnly.tags = QStringList{QStringLiteral("owls")};
    store().saveArticle(address, textOnly);
    shown.clear();
    ASSERT_TRUE(read(address, false).ok());
    // Stored text without a summary is summarized and emphasized, but its category and tags are
    // not asked for again.
    EXPECT_EQ(model.stagesRequested(), (QList<Stage>{Stage::summary, Stage::emphasis}));
    EXPECT_EQ(model.requestOf(Stage::summary).messageContent(1), textOnly.article); // the stored text
    // The heading uses the stored title, not the page's title.
    EXPECT_EQ(model.requestOf(Stage::emphasis).messageContent(0),
              QStringLiteral("**Stored title**\n\nRents rose by a fifth."));
    EXPECT_EQ(shown, StagedModelService::emphasized);
    const std::optional<Article> row = store().findArticle(address);
    EXPECT_EQ(row->summary, StagedModelService::emphasized);
    EXPECT_EQ(row->category, QStringLiteral("Science"));
    EXPECT_EQ(row->tags, QStringList{QStringLiteral("owls")});

    // A link saved but never read (an import's) is read from its page, keeping what the import gave it.
    store().deleteArticle(address);
    Article imported = Article::placeholder(address);
    imported.title = QStringLiteral("Saved title");
    imported.tags = QStringList{QStringLiteral("saved")};
    ASSERT_EQ(store().importArticles({imported}).value().added, 1);
    model.service.clearRequests();
    shown.clear();
    // A row without text is read from its page with all four stages, as a fresh read would be.
    ASSERT_TRUE(read(address, false).ok());
    EXPECT_EQ(model.stagesRequested(),
              (QList<Stage>{Stage::summary, Stage::emphasis, Stage::category, Stage::tags}));
    EXPECT_EQ(shown, StagedModelService::emphasized);
    const std::optional<Article> readRow = store().findArticle(address);
    EXPECT_EQ(readRow->summary, StagedModelService::emphasized);
    EXPECT_EQ(readRow->title, QStringLiteral("Owls at night"));
    // The imported tag stays first, and the read's own tags come after it.
    EXPECT_EQ(readRow->tags.first(), QStringLiteral("saved"));
}

namespace {

const QString videoAddress = QStringLiteral("https://www.youtube.com/watch?v=GJLlxj_dtq8");

// The video site on the local server: the recorded watch page and captions. The title fetcher (a
// desktop browser's User-Agent) gets titlePage when it is set.
class VideoSite : public ReadingPipeline
{
protected:
    // Requests to both video hosts are sent to the local site, which serves the recorded watch
    // page, captions and player answer.
    void SetUp() override
    {
        ReadingPipeline::SetUp();
        mapOutsideHostsTo({QStringLiteral("www.youtube.com"), QStringLiteral("youtube.com")}, site.url());
        // The title fetcher is told apart by its browser User-Agent; every other request,
        // including when titlePage is unset, gets the watch page.
        site.route(QStringLiteral("/watch"), [this](const HttpRequest &request) {
            if (titlePage && request.header("user-agent") == QByteArray(browserUserAgent)) {
                return *titlePage;
            }
            return watchPage;
        });
        site.route(QStringLiteral("/api/timedtext"),
                   HttpResponse::text(corpusFile(QStringLiteral("youtube/transcript.xml")),
                                      "text/xml; charset=UTF-8"));
        // The lambda reads playerAnswer at request time, so a test may replace it before reading.
        site.route(QStringLiteral("/youtubei/v1/player"),
                   [this](const HttpRequest &) { return playerAnswer; });
    }
    void TearDown() override
    {
        // Undoes the host mapping before the base teardown, so later tests do not keep it.
        resetNetworkAccess();
        ReadingPipeline::TearDown();
    }

    LocalHttpServer site;
    HttpResponse watchPage = HttpResponse::html(corpusFile(QStringLiteral("youtube/youtube.html")));
    HttpResponse playerAnswer =
        HttpResponse::json(corpusFile(QStringLiteral("youtube/youtube.innertube.json")));
    std::optional<HttpResponse> titlePage;
};

// The caption text as stored, with its inline markup kept as plain text.
const QString corpusTranscript =
    QStringLiteral("Hey, this is just a test this is <i>not</i> the original transcript just something "
                   "shorter, I made up for testing");

} // namespace

TEST_F(VideoSite, VideoIsReadFromItsTranscriptAndTaggedFromTitleAndTranscript)
{
    LogCapture log("org.brevora.Brevora.ReaderService");
    const ReadResult outcome = read(videoAddress);
    ASSERT_TRUE(outcome.ok()) << outcome.error().description.toStdString();
    // A video read returns the empty outcome: no page result, nothing not read and nothing
    // skipped.
    EXPECT_EQ(outcome.value(), ReadOutcome{});

    const QString title = QStringLiteral("Surface Go Review - It’s Awesome - YouTube");
    const std::optional<Article> row = store().findArticle(videoAddress);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->title, title);
    EXPECT_EQ(row->article, corpusTranscript);
    EXPECT_EQ(row->summary, StagedModelService::emphasized);
    EXPECT_EQ(model.requestOf(Stage::summary).messageContent(1), corpusTranscript);
    // For a video, tags are asked from the title and transcript on separate lines, not from the
    // address.
    EXPECT_EQ(model.requestOf(Stage::tags).messageContent(1),
              TagGenerator::makeUserPrompt(title + QLatin1Char('\n') + corpusTranscript));
    // Video reads write nothing to the service's log category.
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST_F(VideoSite, VideoPageWithoutTitleIsStoredUnderTheFallbackTitle)
{
    // A page without a title gives the fixed fallback title.
    titlePage = HttpResponse::html("<html><head></head><body>no title here</body></html>");
    ASSERT_TRUE(read(videoAddress).ok());
    EXPECT_EQ(store().findArticle(videoAddress)->title, QStringLiteral("YouTube Video Transcript"));
}

TEST_F(VideoSite, VideoWithoutTranscriptEndsWithTheLineAndStoresNothing)
{
    const QString address = QStringLiteral("https://www.youtube.com/watch?v=noCaptions1");
    // The consent page together with a player answer that reports captions disabled leaves no
    // transcript to read.
    watchPage = HttpResponse::html(corpusFile(QStringLiteral("youtube/youtube_consent_page.html")));
    playerAnswer =
        HttpResponse::json(corpusFile(QStringLiteral("youtube/youtube_transcripts_disabled.innertube.json")));
    shown = QStringLiteral("kept");
    StdoutCapture output;
    const ReadResult outcome = read(address);
    ASSERT_TRUE(outcome.ok());
    ASSERT_TRUE(outcome.value().notRead.has_value());
    EXPECT_EQ(outcome.value().notRead->step, ReadStep::transcript);
    // The transcript failure is printed to standard output and also reported as not read at the
    // transcript step.
    EXPECT_TRUE(output.text().contains(QStringLiteral("Error fetching YouTube transcript: ")))
        << output.text().toStdString();
    EXPECT_FALSE(store().findArticle(address).has_value());
    EXPECT_EQ(shown, QStringLiteral("kept"));
    EXPECT_TRUE(model.service.requests().isEmpty());
}
