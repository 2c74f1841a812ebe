/*
 * Reads PDFs and plain-text documents served by a local HTTP server through the whole reader
 * pipeline, with a staged model service standing in for the model. Each read goes through `read`,
 * which points the service at the link and waits for `readArticle`. The tests then check the
 * outcome, the stored article row, the order of model stages, the text bound to `shown`, and the
 * language named in the summary prompt. The pipeline core comes from `PipelineEnvironment` and is
 * shared by all tests, so articles stored by one test remain visible to later ones.
 */
#include "library/ArticleCache.h"
#include "pipeline/ReaderService.h"
#include "settings/Settings.h"
#include "tests/llm/WaitFor.h"
#include "tests/pipeline/OutputCapture.h"
#include "tests/pipeline/PipelineEnvironment.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

using namespace brevora;
using namespace brevora::test;

namespace {

// The environment is registered during static initialisation, before any test runs, and Google
// Test takes ownership of it.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new PipelineEnvironment);

ArticleCache &store()
{
    return PipelineEnvironment::core().store();
}

// Reads of PDFs and plain text served from 127.0.0.1, through the whole pipeline, with the fake service.
class DocumentRead : public ::testing::Test
{
protected:
    // Every test first points the settings at the staged service and gives the service a way to
    // look up stored rows. It then routes the fixture documents, one of them truncated.
    void SetUp() override
    {
        Settings &settings = PipelineEnvironment::core().settings();
        settings.setOpenAIBaseURL(model.service.baseUrl().toString());
        settings.setOpenAIModel(QStringLiteral("gpt-4"));
        model.findRow = [](const QString &url) { return store().findArticle(url); };
        serve("/report.pdf", germanReport().bytes());
        serve("/note", englishNote().bytes());
        serve("/scan.pdf", scannedReport().bytes());
        serve("/locked.pdf", lockedReport().bytes());
        serve("/cut.pdf", truncatedReport());
        pages.route(QStringLiteral("/notes.txt"), HttpResponse::text(frenchText));
    }
    // Posting deferred deletions here runs every pending `deleteLater` before the next test
    // starts.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The type defaults to PDF, so "/note" is also served as a PDF.
    void serve(const char *path, const QByteArray &body, const QByteArray &type = "application/pdf")
    {
        pages.route(QString::fromLatin1(path), HttpResponse::text(body, type));
    }
    QString address(const char *path) const { return pages.url(QString::fromLatin1(path)).toString(); }

    // Setting `watchedUrl` first tells the staged service which address this read is for. The read
    // starts from a placeholder article, and its displayed text is bound to `shown`.
    ReadResult read(const QString &link)
    {
        model.watchedUrl = link;
        return waitForValue(PipelineEnvironment::core().readerService().readArticle(
            Article::placeholder(link), TextBinding::over(shown), true));
    }

    // The language the summary was asked in.
    QString summaryLanguage() const
    {
        // The language is the word after the first " in " of the summary prompt; for example, "...
        // in German and ..." gives "German". If " in " is missing, `indexOf` returns -1, so
        // reading starts at index 3.
        const QString prompt = model.requestOf(Stage::summary).messageContent(0);
        return prompt.mid(prompt.indexOf(QStringLiteral(" in ")) + 4).section(QLatin1Char(' '), 0, 0);
    }

    StagedModelService model;
    LocalHttpServer pages;
    QString shown;
};

} // namespace

TEST_F(DocumentRead, APdfIsReadLikeAPageInTheLanguageOfItsText)
{
    const QString link = address("/report.pdf");
    const ReadResult outcome = read(link);
    ASSERT_TRUE(outcome.ok()) << outcome.error().message().toStdString();
    ASSERT_FALSE(outcome.value().notRead) << outcome.value().notRead->message().toStdString();
    EXPECT_TRUE(outcome.value().skipped.isEmpty());

    const QString text = QStringLiteral("Die Eulen jagen in der Nacht und h\u00f6ren ihre Beute\nauch unter "
                                        "einer dicken Schneedecke, ohne sie "
                                        "zu sehen.\n\nIhre weichen Federn d\u00e4mpfen jedes Ger\u00e4usch, "
                                        "deshalb bemerken die M\u00e4use sie "
                                        "nicht.\n\nIm Fr\u00fchjahr br\u00fcten die V\u00f6gel in "
                                        "alten\nB\u00e4umen und ziehen dort ihre Jungen "
                                        "gro\u00df.");
    ASSERT_TRUE(outcome.value().webViewResult.has_value());
    EXPECT_EQ(outcome.value().webViewResult->title, QStringLiteral("Eulen im Winterwald"));
    EXPECT_EQ(outcome.value().webViewResult->content, text);

    // A PDF goes through the same four model stages as a web page, in the same order.
    EXPECT_EQ(model.stagesRequested(),
              (QList<Stage>{Stage::summary, Stage::emphasis, Stage::category, Stage::tags}));
    EXPECT_EQ(summaryLanguage(), QStringLiteral("German"));
    // The document text is the second message of the summary request, unchanged and with its line
    // breaks kept.
    EXPECT_EQ(model.requestOf(Stage::summary).messageContent(1), text);
    const std::optional<Article> row = store().findArticle(link);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->title, QStringLiteral("Eulen im Winterwald"));
    EXPECT_EQ(row->article, text);
    // The stored summary and the text shown are both the staged service's emphasised answer.
    EXPECT_EQ(row->summary, StagedModelService::emphasized);
    EXPECT_EQ(row->category, QStringLiteral("Business"));
    EXPECT_EQ(row->tags, (QStringList{QStringLiteral("rents"), QStringLiteral("housing")}));
    EXPECT_EQ(shown, StagedModelService::emphasized);
}

TEST_F(DocumentRead, PlainTextAndAnUntitledPdfTakeTheirFirstLineAsTitle)
{
    const struct
    {
        const char *path;
        QString title;
        QString language;
    } cases[] = {
        {"/notes.txt", QStringLiteral("Les chouettes de la for\u00eat"), QStringLiteral("French")},
        {"/note", QStringLiteral("Barn Owls in Old Farm Buildings"), QStringLiteral("English")},
    };
    for (const auto &[path, title, language] : cases) {
        SCOPED_TRACE(path);
        // Clearing the requests makes `requestOf(Stage::summary)` refer to this case's read, not
        // the previous one.
        model.service.clearRequests();
        const ReadResult outcome = read(address(path));
        ASSERT_TRUE(outcome.ok()) << outcome.error().message().toStdString();
        ASSERT_FALSE(outcome.value().notRead) << outcome.value().notRead->message().toStdString();
        const std::optional<Article> row = store().findArticle(address(path));
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->title, title);
        EXPECT_EQ(row->summary, StagedModelService::emphasized);
        EXPECT_EQ(summaryLanguage(), language);
    }
    EXPECT_EQ(store().findArticle(address("/notes.txt"))->article, QString::fromUtf8(frenchText));
}

// A server that names the type only when the document is fetched: the engine begins a download, which is
// read as the document it is.
TEST_F(DocumentRead, APdfTheEngineBeginsToDownloadIsReadToo)
{
    const QByteArray report = germanReport().bytes();
    // A HEAD request receives HTML, but the fetch itself returns a PDF marked as an attachment.
    pages.route(QStringLiteral("/hidden"), [report](const HttpRequest &request) {
        return request.method == "HEAD"
                   ? HttpResponse::html("")
                   : HttpResponse::text(report, "application/pdf")
                         .header("Content-Disposition", "attachment; filename=report.pdf");
    });
    const ReadResult outcome = read(address("/hidden"));
    ASSERT_TRUE(outcome.ok()) << outcome.error().message().toStdString();
    ASSERT_FALSE(outcome.value().notRead) << outcome.value().notRead->message().toStdString();
    EXPECT_EQ(store().findArticle(address("/hidden"))->title, QStringLiteral("Eulen im Winterwald"));
}

TEST_F(DocumentRead, AnUnreadableDocumentIsNotReadAndSaysWhy)
{
    // The generated body is 60,000,000 bytes, which is over the 50 MB limit named in the expected
    // message.
    pages.route(QStringLiteral("/huge.pdf"),
                HttpResponse::generated("%PDF-1.4\n", "0 0 obj\n", 60'000'000, "application/pdf"));
    // Named a PDF when asked for its type, gone when fetched.
    pages.route(QStringLiteral("/gone.pdf"), [](const HttpRequest &request) {
        return HttpResponse::text("", "application/pdf", request.method == "HEAD" ? 200 : 404);
    });
    const struct
    {
        const char *path;
        QString why;
    } cases[] = {
        {"/scan.pdf", noTextReason},
        {"/locked.pdf", lockedReason},
        {"/cut.pdf", truncatedReason},
        {"/huge.pdf", QStringLiteral("The document %1 is larger than 50 MB, the limit for one document.")},
        {"/gone.pdf", QStringLiteral("Could not load %1: the server answered with HTTP status 404")},
    };
    for (const auto &[path, why] : cases) {
        SCOPED_TRACE(path);
        const QString link = address(path);
        // Setting `shown` beforehand proves that a failed read leaves the displayed text
        // untouched.
        shown = QStringLiteral("kept");
        const ReadResult outcome = read(link);
        ASSERT_TRUE(outcome.ok()) << outcome.error().message().toStdString();
        ASSERT_TRUE(outcome.value().notRead.has_value());
        // Reasons that contain "%1" are completed with the link before the comparison.
        EXPECT_EQ(*outcome.value().notRead,
                  (ReadError{ReadStep::document, why.contains(QStringLiteral("%1")) ? why.arg(link) : why}));
        EXPECT_EQ(outcome.value().notRead->message().left(32),
                  QStringLiteral("the document could not be read: "));
        EXPECT_FALSE(outcome.value().webViewResult.has_value());
        EXPECT_FALSE(store().findArticle(link).has_value());
        EXPECT_EQ(shown, QStringLiteral("kept"));
    }
    // None of the unreadable documents reaches the model service.
    EXPECT_TRUE(model.service.requests().isEmpty());
}
