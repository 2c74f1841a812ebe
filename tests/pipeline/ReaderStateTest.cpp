/*
 * Tests that ArticleReader heads a summary with its title, that readAndSummarize writes the
 * finished summary to the record, the bound display text and the store only when the model
 * answers, and that ReaderService quotes tags. The fixture points the reader at a
 * StagedModelService, whose answer functions a test may replace before reading. The store is the
 * process-wide one from PipelineEnvironment, so entries persist between tests and each test uses
 * its own address.
 */
#include "library/ArticleCache.h"
#include "pipeline/ArticleReader.h"
#include "pipeline/ReaderService.h"
#include "settings/Settings.h"
#include "tests/llm/WaitFor.h"
#include "tests/pipeline/PipelineEnvironment.h"
#include "tests/pipeline/StagedModelService.h"

#include <gtest/gtest.h>

using namespace brevora;
using namespace brevora::test;
using Answer = FakeOpenAIService::Answer;

namespace {

// Registering at static initialisation lets gtest set the environment up before any test runs; the
// returned pointer is kept only so the call has somewhere to go.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new PipelineEnvironment);

} // namespace

// Bold markers inside the title are dropped and the whole title is wrapped once; an empty title
// gives the body with no heading at all.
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
    // An embedded double quote is escaped with a backslash inside the quoted tag.
    EXPECT_EQ(ReaderService::tagsLine({QStringLiteral("say \"hi\"")}),
              QStringLiteral("tags = [\"say \\\"hi\\\"\"]"));
}

class SummaryStage : public ::testing::Test
{
protected:
    static ArticleCache &store() { return PipelineEnvironment::core().store(); }

    StagedModelService model;
    // The endpoint aims at the fake service's own address, so no real model is reached.
    const ModelEndpoint endpoint{model.service.baseUrl(), pipelineTestKey, QStringLiteral("gpt-4o")};
    ArticleReader reader{store(), Summarizer(Settings::defaultMaxArticleCharacters)};
    // Bound through TextBinding::over, this receives the summary text as it arrives.
    QString shown;
};

TEST_F(SummaryStage, TextTheResultHeldBecomesPartOfTheStoredSummary)
{
    Article record = Article::placeholder(QStringLiteral("https://example.org/reader/prefix"));
    record.title = QStringLiteral("Rents");
    record.article = QStringLiteral("Rents in the old town rose by a fifth in two years.");
    shown = QStringLiteral("Earlier. ");

    // The default summary pieces "Rents rose" and " by a fifth." follow the text already shown,
    // "Earlier. ", and the heading "**Rents**" goes in front, giving the expected string.
    ASSERT_TRUE(
        waitForValue(reader.readAndSummarize(record, record.url, endpoint, TextBinding::over(shown))).ok());
    const QString expected = QStringLiteral("**Rents**\n\nEarlier. Rents rose by a fifth.");
    EXPECT_EQ(record.summary, expected);
    EXPECT_EQ(shown, expected); // shown with its heading from the first piece on
    EXPECT_EQ(store().findArticle(record.url)->summary, expected);
}

TEST_F(SummaryStage, FailureLeavesRecordAndStoreAsTheyWere)
{
    Article record = Article::placeholder(QStringLiteral("https://example.org/reader/failure"));
    record.summary = QStringLiteral("old");
    store().saveArticle(record.url, record);
    record.article = QStringLiteral("Some text.");
    // Only the summary stage is replaced, here with a 401 error answer.
    model.summary = [](const RecordedRequest &) {
        return Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json"));
    };

    const Status<> outcome =
        waitForValue(reader.readAndSummarize(record, record.url, endpoint, TextBinding::over(shown)));
    ASSERT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.error().description.contains(QStringLiteral("Incorrect API key provided")))
        << outcome.error().description.toStdString();
    EXPECT_EQ(record.summary, QStringLiteral("old"));
    // The article text was set after saving, so an empty stored article shows the failed read
    // wrote nothing back.
    EXPECT_EQ(store().findArticle(record.url)->article, QString());
}
