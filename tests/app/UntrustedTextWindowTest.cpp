#include "library/ArticleCache.h"
#include "settings/APIKeyManager.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/ArticlePages.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/window/AppUnderTest.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace brevora::test;

namespace {

const QString mainTitle = QStringLiteral("Brevora");

// The first group line under "Categories" and the line heights, as in the sidebar's window test.
constexpr int lineX = 120;
constexpr int firstGroupY = 138;
constexpr int groupHeight = 28;
constexpr int articleHeight = 56;

bool clickAt(const QString &window, int x, int y)
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                    QString::number(y), QStringLiteral("click"), QStringLiteral("1")})
        .has_value();
}

// Names, a title and a service error that a label taking rich text would render as images, fetching them
// from the image server.
TEST(UntrustedTextWindow, NamesTitlesAndServiceErrorsAreShownAsTextAndFetchNothing)
{
    LocalHttpServer images;
    LocalHttpServer pages;
    pages.route(QStringLiteral("/story"), HttpResponse::html(brevora::test::owlsArticlePage));
    const auto image = [&images](const char *name) {
        return QStringLiteral("<img src=\"%1\">")
            .arg(images.url(QLatin1Char('/') + QLatin1String(name)).toString());
    };
    const QStringList imagePaths{QStringLiteral("/category.png"), QStringLiteral("/tag.png"),
                                 QStringLiteral("/title.png"), QStringLiteral("/error.png")};

    StagedModelService model;
    const QByteArray errorBody =
        QJsonDocument(
            QJsonObject{
                {QStringLiteral("error"),
                 QJsonObject{{QStringLiteral("message"), image("error.png") + QStringLiteral(" Slow down.")},
                             {QStringLiteral("type"), QStringLiteral("requests")},
                             {QStringLiteral("code"), QStringLiteral("rate_limit_exceeded")}}}})
            .toJson(QJsonDocument::Compact);
    model.summary = [errorBody](const RecordedRequest &) {
        return FakeOpenAIService::Answer::status(429, errorBody, "application/json");
    };
    brevora::APIKeyManager keys;
    ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(QStringLiteral("sk-untrusted-text-0123"))));

    AppUnderTest app;
    QDir().mkpath(QFileInfo(app.preferencesFile()).path());
    {
        QSettings preferences(app.preferencesFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
        // The seeded articles have no summary: the reading queue, paused, leaves them as they are.
        preferences.setValue(QStringLiteral("readingPaused"), true);
    }
    const QString story = pages.url(QStringLiteral("/story")).toString();
    {
        const QString documents = app.home() + QStringLiteral("/.local/share/Brevora");
        QDir().mkpath(documents);
        brevora::ArticleCache store(documents, nullptr);
        // Two articles, as the sidebar shows a tag only once it has two.
        for (const QString &address : {story, pages.url(QStringLiteral("/second")).toString()}) {
            brevora::Article article = brevora::Article::placeholder(address);
            article.title = image("title.png") + QStringLiteral("Owls");
            article.category = image("category.png");
            article.tags = {image("tag.png")};
            store.saveArticle(address, article);
        }
    }

    ASSERT_TRUE(app.start());
    const auto main = AppUnderTest::waitForWindow(mainTitle);
    ASSERT_TRUE(main) << app.output().toStdString();
    ASSERT_TRUE(app.waitForLibraryShown()) << app.output().toStdString();
    QTest::qWait(1500);

    // The category's group opens on its article, whose selection reads the page and asks for a summary:
    // the service refuses, and the alert shows its message.
    ASSERT_TRUE(clickAt(*main, lineX, firstGroupY));
    QTest::qWait(1000);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("untrusted-names.png"), *main));
    ASSERT_TRUE(clickAt(*main, lineX, firstGroupY + groupHeight / 2 + articleHeight / 2));
    ASSERT_TRUE(app.waitForOutput(
        QRegularExpression(QRegularExpression::escape(QStringLiteral("Selected article: ") + story))))
        << app.output().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.stagesRequested().contains(Stage::summary); }, 30'000))
        << app.output().toStdString();
    QTest::qWait(1500);
    EXPECT_TRUE(AppUnderTest::screenshot(QStringLiteral("untrusted-text.png"), *main));

    for (const QString &path : imagePaths) {
        EXPECT_TRUE(images.requestsTo(path).isEmpty()) << path.toStdString();
    }
    EXPECT_TRUE(images.requests().isEmpty());
    ASSERT_TRUE(AppUnderTest::closeWindow(*main));
    EXPECT_EQ(app.waitForExit(), 0) << app.output().toStdString();
}

} // namespace
