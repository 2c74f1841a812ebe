#include "library/ArticleCache.h"
#include "pipeline/ArticleReader.h"
#include "pipeline/ReaderService.h"
#include "settings/Settings.h"
#include "tests/llm/WaitFor.h"
#include "tests/pipeline/OutputCapture.h"
#include "tests/pipeline/PipelineEnvironment.h"
#include "tests/pipeline/StagedModelService.h"
#include "ui/reading/ProgressViewManager.h"
#include "ui/reading/ReaderViewModel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

using namespace brevora;
using namespace brevora::test;
using Answer = FakeOpenAIService::Answer;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new PipelineEnvironment);

void deliverPosted()
{
    QCoreApplication::processEvents();
}

class BusyCounter : public ::testing::Test
{
protected:
    ProgressViewManager busy;
};

} // namespace

TEST_F(BusyCounter, EachLoadCountsOnceAndTheLinesComeBeforeThePostedChange)
{
    StdoutCapture output;
    busy.raiseBusy();
    busy.raiseBusy();
    EXPECT_EQ(busy.loadingCount(), 0); // posted, not yet applied
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 2);

    busy.lowerBusy();
    EXPECT_EQ(busy.loadingCount(), 2);
    EXPECT_TRUE(output.text().endsWith(QStringLiteral("loading: ----\n")));
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 1); // the spinner stays until the second load ends
    busy.lowerBusy();
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 0);
    EXPECT_EQ(output.text(), QStringLiteral("loading: ++++\nloading: ++++\nloading: ----\nloading: ----\n"));
}

TEST_F(BusyCounter, StopSetsZeroAndALoadEndingAfterwardsKeepsItThere)
{
    busy.raiseBusy();
    deliverPosted();
    QSignalSpy changes(&busy, &ProgressViewManager::loadingCountChanged);
    busy.setLoadingCount(0);
    StdoutCapture output;
    busy.lowerBusy();
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 0);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(output.text(), QStringLiteral("loading: ----\n"));
}

TEST_F(BusyCounter, CallsFromOtherThreadsChangeTheCountOnTheMainThread)
{
    QThread::currentThread()->setObjectName(QStringLiteral("main"));
    QThread *changedOn = nullptr;
    QObject::connect(
        &busy, &ProgressViewManager::loadingCountChanged, &busy,
        [&] { changedOn = QThread::currentThread(); }, Qt::DirectConnection);
    std::unique_ptr<QThread> worker(QThread::create([this] {
        busy.raiseBusy();
        busy.raiseBusy();
        busy.lowerBusy();
    }));
    worker->start();
    worker->wait();
    deliverPosted();
    EXPECT_EQ(busy.loadingCount(), 1);
    EXPECT_EQ(changedOn, QCoreApplication::instance()->thread());
    QObject::disconnect(&busy, &ProgressViewManager::loadingCountChanged, &busy, nullptr);
}

TEST(ReaderViewModel, StartsEmptyAndAnswersTheStoredSummaryOfLiveArticles)
{
    ArticleCache &store = PipelineEnvironment::core().store();
    Article stored = Article::placeholder(QStringLiteral("https://example.org/view-model/stored"));
    stored.summary = QStringLiteral("**Stored** summary");
    store.saveArticle(stored.url, stored);
    Article deleted = Article::placeholder(QStringLiteral("https://example.org/view-model/deleted"));
    deleted.summary = QStringLiteral("gone");
    store.saveArticle(deleted.url, deleted);
    store.deleteArticle(deleted.url);
    const Article unsummarized = Article::placeholder(QStringLiteral("https://example.org/view-model/bare"));
    store.saveArticle(unsummarized.url, unsummarized);

    ReaderViewModel model;
    EXPECT_TRUE(model.result().isEmpty());
    EXPECT_TRUE(model.searchText().isEmpty());
    EXPECT_FALSE(model.forceReload());
    EXPECT_FALSE(model.showErrorAlert());
    EXPECT_TRUE(model.errorMessage().isEmpty());

    EXPECT_EQ(ReaderViewModel::storedSummary(store, stored.url), stored.summary);
    EXPECT_EQ(ReaderViewModel::storedSummary(store, deleted.url), QString());
    EXPECT_EQ(ReaderViewModel::storedSummary(store, unsummarized.url), QString());
    EXPECT_EQ(ReaderViewModel::storedSummary(store, QStringLiteral("https://example.org/view-model/never")),
              QString());
}

TEST(ReaderViewModel, ResultBindingWritesThePublishedPropertyUntilTheModelIsGone)
{
    auto model = std::make_unique<ReaderViewModel>();
    QSignalSpy changes(model.get(), &ReaderViewModel::resultChanged);
    const TextBinding binding = model->resultBinding();
    binding.set(QStringLiteral("streamed"));
    EXPECT_EQ(model->property("result").toString(), QStringLiteral("streamed"));
    EXPECT_EQ(binding.get(), QStringLiteral("streamed"));
    binding.set(QStringLiteral("streamed")); // the same text is no change
    EXPECT_EQ(changes.size(), 1);
    model.reset();
    binding.set(QStringLiteral("after")); // ignored, no crash
    EXPECT_EQ(binding.get(), QString());
}

TEST(ArticleReader, HeadingIsTheTitleInOneBoldRun)
{
    const struct
    {
        QString title;
        QString expected;
    } cases[] = {
        {QStringLiteral("Rents rise"), QStringLiteral("**Rents rise**\n\nBody")},
        {QStringLiteral("Rents **rise** again"), QStringLiteral("**Rents rise again**\n\nBody")},
        {QString(), QStringLiteral("Body")},
    };
    for (const auto &[title, expected] : cases) {
        EXPECT_EQ(ArticleReader::headedSummary(title, QStringLiteral("Body")), expected)
            << title.toStdString();
    }
}

TEST(ReaderService, TagsLineQuotesEachTag)
{
    EXPECT_EQ(ReaderService::tagsLine({}), QStringLiteral("tags = []"));
    EXPECT_EQ(ReaderService::tagsLine({QStringLiteral("ai"), QStringLiteral("Ada Lovelace")}),
              QStringLiteral("tags = [\"ai\", \"Ada Lovelace\"]"));
    EXPECT_EQ(ReaderService::tagsLine({QStringLiteral("say \"hi\"")}),
              QStringLiteral("tags = [\"say \\\"hi\\\"\"]"));
}

class SummaryStage : public ::testing::Test
{
protected:
    static ArticleCache &store() { return PipelineEnvironment::core().store(); }

    StagedModelService model;
    const ModelEndpoint endpoint{model.service.baseUrl(), pipelineTestKey, QStringLiteral("gpt-4o")};
    ArticleReader reader{store(), Summarizer(Settings::defaultMaxArticleCharacters)};
    QString shown;
};

TEST_F(SummaryStage, TextTheResultHeldBecomesPartOfTheStoredSummary)
{
    Article record = Article::placeholder(QStringLiteral("https://example.org/reader/prefix"));
    record.title = QStringLiteral("Rents");
    record.article = QStringLiteral("Rents in the old town rose by a fifth in two years.");
    shown = QStringLiteral("Earlier. ");

    ASSERT_TRUE(
        waitForValue(reader.readAndSummarize(record, record.url, endpoint, TextBinding::over(shown))).ok());
    const QString expected = QStringLiteral("**Rents**\n\nEarlier. Rents rose by a fifth.");
    EXPECT_EQ(record.summary, expected);
    EXPECT_EQ(shown, QStringLiteral("Earlier. Rents rose by a fifth.")); // the heading is only stored
    EXPECT_EQ(store().findArticle(record.url)->summary, expected);
}

TEST_F(SummaryStage, FailureLeavesRecordAndStoreAsTheyWere)
{
    Article record = Article::placeholder(QStringLiteral("https://example.org/reader/failure"));
    record.summary = QStringLiteral("old");
    store().saveArticle(record.url, record);
    record.article = QStringLiteral("Some text.");
    model.summary = [](const RecordedRequest &) {
        return Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json"));
    };

    const Status<> outcome =
        waitForValue(reader.readAndSummarize(record, record.url, endpoint, TextBinding::over(shown)));
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.error().description.contains(QStringLiteral("Incorrect API key provided")))
        << outcome.error().description.toStdString();
    EXPECT_EQ(record.summary, QStringLiteral("old"));
    EXPECT_EQ(store().findArticle(record.url)->article, QString());
}
