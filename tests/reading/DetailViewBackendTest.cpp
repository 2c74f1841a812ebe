/*
 * Integration tests for DetailViewBackend over the real reading pipeline. A global
 * PipelineEnvironment provides the store, settings and key store; LocalHttpServer serves the
 * pages; and StagedModelService answers each model stage with replies a test can replace. A test
 * selects an address with setArticleUrl and waits for storedRowArrived, because the row is read
 * off the calling thread, then calls readerAppeared, which either shows a stored summary or starts
 * a read whose progress arrives through loadFinished, resultChanged and readingStepChanged. The
 * store is shared by all tests, so SetUp saves the rows again each time.
 */
#include "ui/reading/DetailViewBackend.h"
#include "library/ArticleCache.h"
#include "library/SqliteThreadCheck.h"
#include "settings/Settings.h"
#include "tests/pipeline/PipelineEnvironment.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/ArticlePages.h"
#include "tests/support/LocalHttpServer.h"
#include "ui/reading/ProgressViewManager.h"
#include "ui/reading/ReadingContext.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

using namespace brevora;
using namespace brevora::test;

namespace {

// Registered during static initialisation; GoogleTest takes ownership and sets the environment up
// before any test runs.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new PipelineEnvironment);

// While it lives, a SQLite call on the constructing thread ends the program.
struct GuardedThread
{
    // The guard is set when the object is built and released when it is destroyed; copying is
    // deleted so the release happens only once.
    GuardedThread() { SqliteThreadCheck::guardCurrentThread(); }
    ~GuardedThread() { SqliteThreadCheck::releaseGuard(); }
    GuardedThread(const GuardedThread &) = delete;
    GuardedThread &operator=(const GuardedThread &) = delete;
};

// Reads error.message from a stored error reply, so the expected alert text follows the corpus
// file; missing keys give an empty string.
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

// A detail view over the real pipeline: the process's store and keyring in temporary folders, the page
// served from this machine, the model service a local fake answering each stage.
class DetailViewBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are shared and one test changes the base URL, so each test points it back
        // at this test's fake service.
        settings().setOpenAIBaseURL(model.service.baseUrl().toString());
        pages.route(QStringLiteral("/owls"), HttpResponse::html(brevora::test::owlsArticlePage));
        Article stored = Article::placeholder(storedUrl);
        stored.title = QStringLiteral("Stored");
        stored.summary = QStringLiteral("**Stored**\n\nA stored summary.");
        // Saving again each time undoes earlier tests' reads and favourites; the owls row goes
        // back to a placeholder with no summary, so selecting it starts a read.
        store().saveArticle(storedUrl, stored);
        store().saveArticle(owlsUrl(), Article::placeholder(owlsUrl()));
    }
    // Deletes objects scheduled with deleteLater during the test before the fixture's members go
    // away.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString owlsUrl() const { return pages.url(QStringLiteral("/owls")).toString(); }

    // The view of a selected article, once its stored row has arrived.
    static bool select(DetailViewBackend &backend, const QString &url)
    {
        QSignalSpy arrived(&backend, &DetailViewBackend::storedRowArrived);
        backend.setArticleUrl(url);
        // True once the row has arrived, false after ten seconds without it.
        return arrived.wait(10'000);
    }

    static bool waitFor(QSignalSpy &finished, int loads = 1)
    {
        // qWaitFor keeps handling events while it polls; loads is the number of loadFinished
        // emissions to wait for, for example 2 after a reload.
        return QTest::qWaitFor([&] { return finished.size() >= loads; }, 60'000);
    }
    int loadingCount()
    {
        QCoreApplication::processEvents(); // the counter changes in posted steps
        return reading.busy().loadingCount();
    }
    static ArticleCache &store() { return PipelineEnvironment::core().store(); }
    static Settings &settings() { return PipelineEnvironment::core().settings(); }

    const QString storedUrl = QStringLiteral("https://example.com/stored");
    StagedModelService model;
    LocalHttpServer pages;
    // What the program hands its detail views, over the process's parts.
    ReadingContext reading{store(), settings(), PipelineEnvironment::core().keyStore()};
};

TEST_F(DetailViewBackendTest, AStoredSummaryShowsAtOnceWithoutARequest)
{
    DetailViewBackend backend(reading);
    ASSERT_TRUE(select(backend, storedUrl));
    backend.readerAppeared();
    EXPECT_EQ(backend.result(), u"**Stored**\n\nA stored summary."_qs);
    // The short wait gives a stray request time to reach the fake service before the check.
    QTest::qWait(100);
    EXPECT_TRUE(model.service.requests().isEmpty());
    EXPECT_EQ(loadingCount(), 0);
}

TEST_F(DetailViewBackendTest, ANewLinkStreamsItsSummaryWhileTheSpinnerShows)
{
    DetailViewBackend backend(reading);
    ASSERT_TRUE(select(backend, owlsUrl()));
    QSignalSpy finished(&backend, &DetailViewBackend::loadFinished);
    QStringList shown;
    QObject::connect(&backend, &DetailViewBackend::resultChanged, [&] { shown << backend.result(); });
    QStringList steps;
    QObject::connect(&backend, &DetailViewBackend::readingStepChanged,
                     [&] { steps << backend.readingStep(); });

    backend.readerAppeared();
    // Nothing stored is shown, so the flag is raised while the first load runs.
    EXPECT_TRUE(backend.forceReload());
    EXPECT_EQ(loadingCount(), 1);
    EXPECT_TRUE(backend.busy());
    EXPECT_EQ(backend.reloadSymbol(), u"xmark"_qs);
    ASSERT_TRUE(waitFor(finished));

    // The first argument of the first loadFinished reports whether the load succeeded.
    EXPECT_TRUE(finished.first().first().toBool());
    // The heading first, then the summary streaming in under it.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().startsWith(u"**"_qs) && shown.first().endsWith(u"**\n\n"_qs))
        << shown.first().toStdString();
    // Finding the heading plus the first streamed piece shows that at least one partial result was
    // published before the final one.
    EXPECT_TRUE(shown.contains(shown.first() + StagedModelService::summaryPieces.first()))
        << "the summary streamed in";
    EXPECT_EQ(backend.result(), StagedModelService::emphasized);
    // A successful load lowers the flag again.
    EXPECT_FALSE(backend.forceReload());
    EXPECT_FALSE(backend.showErrorAlert());
    EXPECT_EQ(loadingCount(), 0);
    EXPECT_EQ(backend.reloadSymbol(), u"arrow.clockwise"_qs);
    // Each step is named beside the spinner while it runs, and nothing once the read has ended.
    EXPECT_EQ(steps, (QStringList{u"Loading the page…"_qs, u"Summarizing…"_qs, u"Highlighting…"_qs,
                                  u"Filing…"_qs, u"Tagging…"_qs, QString()}));
}

TEST_F(DetailViewBackendTest, AFailedFirstLoadShowsTheErrorAlertAndAFailedReloadDoesNot)
{
    // The summary stage answers with the stored 401 error, which leaves the page loaded and fails
    // the summary.
    model.summary = [](const RecordedRequest &) {
        return FakeOpenAIService::Answer::errorFile(QStringLiteral("error-401-invalid-api-key.json"));
    };
    DetailViewBackend backend(reading);
    ASSERT_TRUE(select(backend, owlsUrl()));
    QSignalSpy finished(&backend, &DetailViewBackend::loadFinished);
    backend.readerAppeared();
    ASSERT_TRUE(waitFor(finished));
    EXPECT_TRUE(backend.showErrorAlert());
    EXPECT_EQ(backend.errorMessage(),
              u"Failed to fetch and read content: the summary could not be made: "_qs +
                  corpusErrorMessage(u"error-401-invalid-api-key.json"_qs));
    EXPECT_TRUE(backend.failureNeedsSettings()) << "a refused key is the settings' to fix";
    // After the failed first load the flag is down; a reload raises it.
    EXPECT_FALSE(backend.forceReload());
    EXPECT_EQ(loadingCount(), 0);

    backend.setShowErrorAlert(false);
    // reload clears the result at once and starts a second load, so the wait below needs two
    // loadFinished emissions.
    backend.reload();
    EXPECT_EQ(backend.result(), QString());
    EXPECT_TRUE(backend.forceReload());
    ASSERT_TRUE(waitFor(finished, 2));
    // Only the first load's failure raises the alert, so the reload's failure does not show it
    // again.
    EXPECT_FALSE(backend.showErrorAlert());
    EXPECT_TRUE(backend.forceReload()) << "cleared only by a load that succeeds";
    EXPECT_EQ(loadingCount(), 0);
}

// The alert says which step failed and why: a model service that cannot be reached after the page
// loaded is the summary's failure, not the page's.
TEST_F(DetailViewBackendTest, TheAlertNamesTheStepThatFailedAndWhy)
{
    const QString prefix = u"Failed to fetch and read content: "_qs;
    const struct
    {
        const char *name;
        QString baseURL;
        bool emphasisFails;
        QString expected; // the start of the message
    } cases[] = {
        {"highlighting", model.service.baseUrl().toString(), true,
         prefix + u"the highlighting could not be added: "_qs},
        {"unreachable service", u"http://127.0.0.1:1"_qs, false,
         prefix + u"the summary could not be made: The request to the chat service at http://127.0.0.1:1 "
                  "failed: Connection refused"_qs},
        {"unusable address", u"localhost:1"_qs, false,
         prefix + u"the summary could not be made: The setting \"openAIBaseURL\" is \"localhost:1\""_qs},
    };
    for (const auto &c : cases) {
        // Labels any failure with the case name.
        SCOPED_TRACE(c.name);
        // Changed for each case; the next test's SetUp points it back at the fake.
        settings().setOpenAIBaseURL(c.baseURL);
        model.emphasis = [&c](const RecordedRequest &) {
            // Only the first case fails its emphasis stage, with status 500, after a summary that
            // succeeded.
            return c.emphasisFails ? FakeOpenAIService::Answer::status(500)
                                   : FakeOpenAIService::Answer::stream({StagedModelService::emphasized});
        };
        model.service.clearRequests();
        // Saved again as a placeholder so each case reads the page instead of showing the previous
        // case's summary.
        store().saveArticle(owlsUrl(), Article::placeholder(owlsUrl()));
        DetailViewBackend backend(reading);
        ASSERT_TRUE(select(backend, owlsUrl()));
        QSignalSpy finished(&backend, &DetailViewBackend::loadFinished);
        backend.readerAppeared();
        ASSERT_TRUE(waitFor(finished));
        EXPECT_TRUE(backend.showErrorAlert());
        EXPECT_TRUE(backend.errorMessage().startsWith(c.expected)) << backend.errorMessage().toStdString();
        // Only the first case reaches the fake service; an unreachable or unusable base URL fails
        // before any request arrives.
        EXPECT_EQ(model.service.requests().isEmpty(), !c.emphasisFails);
    }
}

// A page without an article says so: the reader is never left blank without a word.
TEST_F(DetailViewBackendTest, APageWithoutAnArticleSaysSo)
{
    // The page has a title but an empty body, so nothing can be read from it.
    pages.route(QStringLiteral("/empty"),
                HttpResponse::html("<html><head><title>Empty</title></head><body></body></html>"));
    const QString empty = pages.url(QStringLiteral("/empty")).toString();
    store().saveArticle(empty, Article::placeholder(empty));
    DetailViewBackend backend(reading);
    ASSERT_TRUE(select(backend, empty));
    QSignalSpy finished(&backend, &DetailViewBackend::loadFinished);
    backend.readerAppeared();
    ASSERT_TRUE(waitFor(finished));
    // The load reports failure rather than finishing with an empty summary.
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_TRUE(backend.showErrorAlert());
    EXPECT_TRUE(backend.errorMessage().startsWith(
        u"Failed to fetch and read content: the page could not be read: "_qs))
        << backend.errorMessage().toStdString();
    EXPECT_FALSE(backend.failureNeedsSettings());
    // Reading the page failed before the summary stage, so no model request was sent.
    EXPECT_TRUE(model.service.requests().isEmpty());
}

TEST_F(DetailViewBackendTest, TwoLoadsCountTwiceAndStopOnlyHidesTheSpinner)
{
    DetailViewBackend backend(reading);
    ASSERT_TRUE(select(backend, owlsUrl()));
    QSignalSpy finished(&backend, &DetailViewBackend::loadFinished);
    backend.readerAppeared();
    // A reload while the first read runs starts a second one, raising the counter to 2.
    backend.reload();
    EXPECT_EQ(loadingCount(), 2);

    // stop hides the spinner and resets the symbol, but both reads run on and lower the counter as
    // they end.
    backend.stop();
    EXPECT_FALSE(backend.busy());
    EXPECT_EQ(backend.reloadSymbol(), u"arrow.clockwise"_qs);
    ASSERT_TRUE(waitFor(finished, 2));
    EXPECT_EQ(loadingCount(), 0);
    EXPECT_EQ(backend.result(), StagedModelService::emphasized) << "stop cancels nothing";
}

TEST_F(DetailViewBackendTest, TheStarAfterAReadKeepsWhatTheReadStored)
{
    DetailViewBackend backend(reading);
    ASSERT_TRUE(select(backend, owlsUrl())); // the view's copy is the placeholder
    QSignalSpy finished(&backend, &DetailViewBackend::loadFinished);
    backend.readerAppeared();
    ASSERT_TRUE(waitFor(finished));
    // A snapshot of the row the read stored, with its summary and tags.
    const Article read = *store().findArticle(owlsUrl());

    QSignalSpy starred(&backend, &DetailViewBackend::favoriteChanged);
    backend.toggleFavorite();
    ASSERT_TRUE(waitFor(starred));
    EXPECT_EQ(backend.favoriteSymbol(), u"star.fill"_qs);
    Article expected = read;
    expected.isFavorite = true;
    // The whole row must match, so the star changes only isFavorite and keeps every other field as
    // the read left it.
    EXPECT_EQ(store().findArticle(owlsUrl()), expected);

    // Two quick presses flip it twice, in order.
    backend.toggleFavorite();
    backend.toggleFavorite();
    // Three favoriteChanged emissions in total: one from the first press and one from each quick
    // press.
    ASSERT_TRUE(QTest::qWaitFor([&] { return starred.size() == 3; }, 10'000));
    // Three flips from unmarked end marked.
    EXPECT_EQ(backend.favoriteSymbol(), u"star.fill"_qs);
    EXPECT_TRUE(store().findArticle(owlsUrl())->isFavorite);
}

TEST_F(DetailViewBackendTest, StartsEmptyAndShowsTheSummaryOfTheLiveStoredRowOnly)
{
    {
        // Built without a reading context; every published value starts empty or false.
        const DetailViewBackend fresh;
        EXPECT_TRUE(fresh.result().isEmpty());
        EXPECT_TRUE(fresh.searchText().isEmpty());
        EXPECT_FALSE(fresh.forceReload());
        EXPECT_FALSE(fresh.showErrorAlert());
        EXPECT_TRUE(fresh.errorMessage().isEmpty());
    }
    const QString deletedUrl = pages.url(u"/deleted"_qs).toString();
    Article deleted = Article::placeholder(deletedUrl);
    deleted.summary = u"gone"_qs;
    store().saveArticle(deletedUrl, deleted);
    // The row is saved with a summary and then deleted, so that summary must not be shown.
    store().deleteArticle(deletedUrl);
    const QString bareUrl = pages.url(u"/bare"_qs).toString();
    store().saveArticle(bareUrl, Article::placeholder(bareUrl));

    // Without a summary to show, the view reads the article.
    const struct
    {
        QString url;
        QString shown;
    } cases[] = {
        {storedUrl, u"**Stored**\n\nA stored summary."_qs},
        {deletedUrl, QString()},
        {bareUrl, QString()},
        {pages.url(u"/never"_qs).toString(), QString()},
    };
    // The stored row shows its summary at once; the deleted, bare and never-stored addresses show
    // nothing and start a read.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        DetailViewBackend backend(reading);
        ASSERT_TRUE(select(backend, c.url));
        QSignalSpy finished(&backend, &DetailViewBackend::loadFinished);
        backend.readerAppeared();
        EXPECT_EQ(backend.result(), c.shown);
        // The flag is raised exactly when nothing could be shown.
        EXPECT_EQ(backend.forceReload(), c.shown.isEmpty());
        if (c.shown.isEmpty()) {
            // Waiting for the read keeps it from running into the next case.
            ASSERT_TRUE(waitFor(finished));
        }
    }
}

TEST_F(DetailViewBackendTest, ResultBindingWritesThePublishedPropertyUntilTheViewIsGone)
{
    auto backend = std::make_unique<DetailViewBackend>();
    QSignalSpy changes(backend.get(), &DetailViewBackend::resultChanged);
    // The binding is a handle that writes to the backend's published result property.
    const TextBinding binding = backend->resultBinding();
    binding.set(u"streamed"_qs);
    EXPECT_EQ(backend->property("result").toString(), u"streamed"_qs);
    EXPECT_EQ(binding.get(), u"streamed"_qs);
    // Setting the same text again emits no second resultChanged.
    binding.set(u"streamed"_qs); // the same text is no change
    EXPECT_EQ(changes.size(), 1);
    backend.reset();
    // After the backend is gone, set does nothing and get gives an empty string.
    binding.set(u"after"_qs); // ignored, no crash
    EXPECT_EQ(binding.get(), QString());
}

TEST_F(DetailViewBackendTest, AReadGoesOnAfterItsViewIsGone)
{
    // Allocated with new because the emphasis handler below deletes it.
    auto *backend = new DetailViewBackend(reading);
    ASSERT_TRUE(select(*backend, owlsUrl()));
    QString resultWhenDeleted;
    model.summary = [&](const RecordedRequest &) {
        return FakeOpenAIService::Answer::stream(StagedModelService::summaryPieces, 50);
    };
    model.emphasis = [&](const RecordedRequest &) {
        // Records what the view showed when it was deleted, which is the summary streamed so far.
        resultWhenDeleted = backend->result();
        delete backend; // the article was deselected between the stages
        backend = nullptr;
        return FakeOpenAIService::Answer::stream({StagedModelService::emphasized});
    };
    backend->readerAppeared();
    // The read is over once the stored row has tags, the last thing it writes.
    const auto tagged = [&] {
        const std::optional<Article> row = store().findArticle(owlsUrl());
        return row && !row->tags.isEmpty();
    };
    ASSERT_TRUE(QTest::qWaitFor(tagged, 60'000));
    // The emphasis handler cleared the pointer when it deleted the view.
    EXPECT_EQ(backend, nullptr);
    EXPECT_TRUE(resultWhenDeleted.endsWith(u"**\n\nRents rose by a fifth."_qs))
        << resultWhenDeleted.toStdString();
    const std::optional<Article> row = store().findArticle(owlsUrl());
    // The emphasised summary and the tags were still stored after the view was gone.
    EXPECT_EQ(row->summary, StagedModelService::emphasized);
    EXPECT_EQ(row->tags, (QStringList{u"rents"_qs, u"housing"_qs}));
    // The counter still falls back to 0 without the view.
    EXPECT_TRUE(QTest::qWaitFor([this] { return loadingCount() == 0; }, 10'000))
        << "the read lowered the counter";
}

// The test's own thread stands for the GUI thread: a SQLite call on it ends the test program.
TEST_F(DetailViewBackendTest, TheRowIsReadAndMarkedOffTheGuiThreadAndAReaderShownFirstWaitsForIt)
{
    // From here on, a SQLite call on this thread ends the test program.
    const GuardedThread guiThread;
    DetailViewBackend backend(reading);
    QSignalSpy arrived(&backend, &DetailViewBackend::storedRowArrived);
    backend.setArticleUrl(storedUrl);
    backend.readerAppeared();
    // The row has not arrived yet, so readerAppeared shows nothing and waits instead of reading
    // the page.
    EXPECT_TRUE(backend.result().isEmpty());
    ASSERT_TRUE(arrived.wait());
    // The stored summary is shown once the row arrives.
    EXPECT_EQ(backend.result(), u"**Stored**\n\nA stored summary."_qs);

    QSignalSpy starred(&backend, &DetailViewBackend::favoriteChanged);
    backend.toggleFavorite();
    // The favourite is written off this thread and reported through favoriteChanged.
    ASSERT_TRUE(starred.wait());
    EXPECT_TRUE(backend.isFavorite());
    // Toggling does not read the row again: storedRowArrived still fired only once.
    EXPECT_EQ(arrived.size(), 1);
    EXPECT_TRUE(model.service.requests().isEmpty());
}

TEST_F(DetailViewBackendTest, ARowReadForAnAddressNoLongerShownIsDropped)
{
    const QString starredUrl = pages.url(u"/starred"_qs).toString();
    Article starred = Article::placeholder(starredUrl);
    starred.isFavorite = true;
    starred.summary = u"**Starred**"_qs;
    store().saveArticle(starredUrl, starred);

    DetailViewBackend backend(reading);
    QSignalSpy arrived(&backend, &DetailViewBackend::storedRowArrived);
    backend.setArticleUrl(starredUrl);
    // The second selection supersedes the first, so the starred row's read must be ignored when it
    // arrives.
    backend.setArticleUrl(storedUrl);
    ASSERT_TRUE(arrived.wait());
    // Both reads have ended and been handed over.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    EXPECT_EQ(arrived.size(), 1);
    // The starred row was dropped, so its favourite mark never reached the view.
    EXPECT_FALSE(backend.isFavorite());
    backend.readerAppeared();
    EXPECT_EQ(backend.result(), u"**Stored**\n\nA stored summary."_qs);
}

TEST_F(DetailViewBackendTest, TheWebColumnNeeds880Points)
{
    DetailViewBackend backend(reading);
    backend.setArticleUrl(storedUrl);
    backend.setAvailableWidth(0); // the first measurement counts even when it is zero
    EXPECT_FALSE(backend.showWebView());
    backend.setAvailableWidth(879);
    EXPECT_FALSE(backend.showWebView());
    EXPECT_EQ(backend.readerMinimumWidth(), 320);
    backend.setAvailableWidth(880);
    EXPECT_TRUE(backend.showWebView());
    EXPECT_EQ(backend.readerMinimumWidth(), 560);
    EXPECT_EQ(backend.pageUrl(), QUrl(storedUrl));

    // The column the view lays out follows the width and the toolbar's flag together.
    QSignalSpy column(&backend, &DetailViewBackend::webColumnChanged);
    EXPECT_FALSE(backend.webColumnCollapsed());
    EXPECT_EQ(backend.webColumnMinimumWidth(), 320);
    // An open column splits the width evenly: 880 / 2 = 440 for each side.
    EXPECT_EQ(backend.webColumnPreferredWidth(), 440);
    EXPECT_EQ(backend.readerPreferredWidth(), 440);
    backend.setHideWebView(true);
    EXPECT_TRUE(backend.webColumnCollapsed());
    EXPECT_FALSE(backend.loadsWebPage());
    EXPECT_EQ(backend.webColumnMaximumWidth(), 0);
    // Hiding the column emits a single webColumnChanged.
    EXPECT_EQ(column.size(), 1);
    backend.setHideWebView(false);
    // At 700, below the 880 threshold, the column collapses even though it is not hidden; the page
    // still loads because the flag is down, and the reader takes all 700.
    backend.setAvailableWidth(700);
    EXPECT_TRUE(backend.webColumnCollapsed());
    EXPECT_TRUE(backend.loadsWebPage());
    EXPECT_EQ(backend.webColumnPreferredWidth(), 0);
    EXPECT_EQ(backend.readerPreferredWidth(), 700);
}

} // namespace
