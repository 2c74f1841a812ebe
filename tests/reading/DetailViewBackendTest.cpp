#include "reading/DetailViewBackend.h"
#include "library/ArticleCache.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace brevora;

namespace {

using namespace std::chrono_literals;

const QString storedUrl = u"https://example.com/stored"_qs;
const QString newUrl = u"https://example.com/new"_qs;

// The busy counter and the reading pipeline as the detail view sees them. The read streams its
// pieces into the result a few milliseconds apart and then ends with the scripted outcome.
class DetailViewBackendTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Article stored = Article::placeholder(storedUrl);
        stored.title = u"Stored"_qs;
        stored.summary = u"**Stored**\n\nA stored summary."_qs;
        store.saveArticle(storedUrl, stored);
        store.saveArticle(newUrl, Article::placeholder(newUrl));
    }

    DetailViewServices services()
    {
        DetailViewServices services;
        services.store = &store;
        services.storedSummary = [this](const QString &url) {
            return store.findArticle(url).value_or(Article{}).summary;
        };
        services.readArticle = [this](Article article, TextBinding result,
                                      bool force) -> QCoro::Task<Status<>> {
            reads.push_back({article.url, force});
            for (const QString &piece : pieces) {
                co_await QCoro::sleepFor(5ms);
                result.set(result.get() + piece);
            }
            co_return outcome;
        };
        services.raiseBusy = [this] { setCount(loadingCount + 1); };
        services.lowerBusy = [this] { setCount(std::max(0, loadingCount - 1)); };
        services.resetBusy = [this] { setCount(0); };
        return services;
    }

    void setCount(int count)
    {
        loadingCount = count;
        for (DetailViewBackend *view : views) {
            view->setLoadingCount(count);
        }
    }

    std::unique_ptr<DetailViewBackend> view(const QString &url)
    {
        auto backend = std::make_unique<DetailViewBackend>(services());
        backend->setArticleUrl(url);
        views.push_back(backend.get());
        return backend;
    }

    static bool waitForLoad(QSignalSpy &finished, int loads = 1)
    {
        return QTest::qWaitFor([&] { return finished.size() >= loads; }, 5000);
    }

    QTemporaryDir documents;
    ArticleCache store{documents.path(), nullptr};
    QStringList pieces{u"**Title**"_qs, u"\n\nFirst"_qs, u" words."_qs};
    Status<> outcome = Done{};
    std::vector<std::pair<QString, bool>> reads;
    int loadingCount = 0;
    std::vector<DetailViewBackend *> views;
};

TEST_F(DetailViewBackendTest, AStoredSummaryShowsAtOnceWithoutARead)
{
    auto backend = view(storedUrl);
    backend->readerAppeared();
    EXPECT_EQ(backend->result(), u"**Stored**\n\nA stored summary."_qs);
    QTest::qWait(50);
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(loadingCount, 0);
}

TEST_F(DetailViewBackendTest, ANewLinkIsReadWithTheForceFlagWhileTheSpinnerShows)
{
    auto backend = view(newUrl);
    QSignalSpy finished(backend.get(), &DetailViewBackend::loadFinished);
    QStringList shown;
    QObject::connect(backend.get(), &DetailViewBackend::resultChanged, [&] { shown << backend->result(); });

    backend->readerAppeared();
    EXPECT_TRUE(backend->busy());
    EXPECT_EQ(backend->reloadSymbol(), u"xmark"_qs);
    EXPECT_TRUE(backend->forceReload());
    ASSERT_TRUE(waitForLoad(finished));

    EXPECT_EQ(reads, (std::vector<std::pair<QString, bool>>{{newUrl, true}}));
    EXPECT_EQ(shown,
              (QStringList{u"**Title**"_qs, u"**Title**\n\nFirst"_qs, u"**Title**\n\nFirst words."_qs}));
    EXPECT_FALSE(backend->forceReload());
    EXPECT_FALSE(backend->busy());
    EXPECT_EQ(backend->reloadSymbol(), u"arrow.clockwise"_qs);
    EXPECT_FALSE(backend->showErrorAlert());
}

TEST_F(DetailViewBackendTest, AFailedFirstLoadShowsTheErrorAndKeepsWhatWasWritten)
{
    outcome = Error{u"Incorrect API key provided."_qs};
    pieces = {u"Partial"_qs};
    auto backend = view(newUrl);
    QSignalSpy finished(backend.get(), &DetailViewBackend::loadFinished);
    backend->readerAppeared();
    ASSERT_TRUE(waitForLoad(finished));

    EXPECT_TRUE(backend->showErrorAlert());
    EXPECT_EQ(backend->errorMessage(), u"Failed to fetch and read content: Incorrect API key provided."_qs);
    EXPECT_EQ(backend->result(), u"Partial"_qs);
    EXPECT_FALSE(backend->forceReload());
    EXPECT_EQ(loadingCount, 0);
}

TEST_F(DetailViewBackendTest, AReloadStartsFromEmptyTextAndAFailedOneShowsNoAlert)
{
    auto backend = view(storedUrl);
    backend->readerAppeared();
    QSignalSpy finished(backend.get(), &DetailViewBackend::loadFinished);

    backend->reload();
    EXPECT_EQ(backend->result(), QString());
    EXPECT_TRUE(backend->forceReload());
    ASSERT_TRUE(waitForLoad(finished));
    EXPECT_EQ(backend->result(), u"**Title**\n\nFirst words."_qs);
    EXPECT_FALSE(backend->forceReload());

    outcome = Error{u"The network connection was lost."_qs};
    pieces = {u"Half"_qs};
    backend->reload();
    ASSERT_TRUE(waitForLoad(finished, 2));
    EXPECT_FALSE(backend->showErrorAlert());
    EXPECT_EQ(backend->result(), u"Half"_qs);
    EXPECT_TRUE(backend->forceReload()) << "cleared only by a load that succeeds";
    EXPECT_EQ(loadingCount, 0);
    EXPECT_EQ(reads.size(), 2u);
}

TEST_F(DetailViewBackendTest, EveryLoadRaisesAndLowersTheCounterOnceAndStopOnlyHidesTheSpinner)
{
    auto backend = view(newUrl);
    QSignalSpy finished(backend.get(), &DetailViewBackend::loadFinished);
    backend->readerAppeared();
    backend->reload();
    EXPECT_EQ(loadingCount, 2);

    backend->stop();
    EXPECT_FALSE(backend->busy());
    EXPECT_EQ(backend->reloadSymbol(), u"arrow.clockwise"_qs);
    ASSERT_TRUE(waitForLoad(finished, 2));
    EXPECT_EQ(loadingCount, 0);
    EXPECT_EQ(reads.size(), 2u) << "stop cancels nothing";
}

TEST_F(DetailViewBackendTest, TheStarIsStoredWithoutTouchingTheRestOfTheArticle)
{
    auto backend = view(storedUrl);
    EXPECT_EQ(backend->favoriteSymbol(), u"star"_qs);
    backend->toggleFavorite();
    EXPECT_EQ(backend->favoriteSymbol(), u"star.fill"_qs);
    const Article stored = *store.findArticle(storedUrl);
    EXPECT_TRUE(stored.isFavorite);
    EXPECT_EQ(stored.summary, u"**Stored**\n\nA stored summary."_qs);
    EXPECT_EQ(stored.title, u"Stored"_qs);
}

TEST_F(DetailViewBackendTest, TheWebColumnNeeds880Points)
{
    auto backend = view(storedUrl);
    QSignalSpy changed(backend.get(), &DetailViewBackend::showWebViewChanged);
    backend->setAvailableWidth(0); // the first measurement counts even when it is zero
    EXPECT_FALSE(backend->showWebView());
    backend->setAvailableWidth(879);
    EXPECT_FALSE(backend->showWebView());
    EXPECT_EQ(backend->readerMinimumWidth(), 320);
    backend->setAvailableWidth(880);
    EXPECT_TRUE(backend->showWebView());
    EXPECT_EQ(backend->readerMinimumWidth(), 560);
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(backend->pageUrl(), QUrl(storedUrl));
}

} // namespace
