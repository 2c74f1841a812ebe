#include "settings/APIKeyManager.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempXdg.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroProcess>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>

using namespace brevora;
using namespace brevora::test;
using Answer = FakeOpenAIService::Answer;

namespace {

const QString corpus = QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages");
const QString goodKey = QStringLiteral("sk-cli-accepted-7f3a9b2c4d");
const QString refusedKey = QStringLiteral("sk-cli-refused-0e8d6c4b2a");

struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Every test has its own preferences and library (the program's XDG folders) and sets the key it needs in
// the keyring session the test runs in, which the program shares.
class BrevoraCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings preferences(xdg.settingsFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
        preferences.setValue(QStringLiteral("openAIModel"), QStringLiteral("gpt-4o"));
        preferences.sync();
        pages.serveFolder(QStringLiteral("/pages"), corpus);
        pages.route(QStringLiteral("/nothing"),
                    HttpResponse::html("<html><head><title>Nothing</title></head><body></body></html>"));
        model.service.server().route(QStringLiteral("/v1/models"), [](const HttpRequest &request) {
            return request.header("authorization") == "Bearer " + goodKey.toUtf8()
                       ? HttpResponse::file(FakeOpenAIService::corpusPath(QStringLiteral("models-list.json")),
                                            "application/json")
                       : HttpResponse::file(
                             FakeOpenAIService::corpusPath(QStringLiteral("error-401-invalid-api-key.json")),
                             "application/json", 401);
        });
    }

    static void storeKey(const QString &key)
    {
        ASSERT_TRUE(QCoro::waitFor(APIKeyManager::instance().saveAPIKey(key)));
    }

    QString page(const QString &name) const
    {
        return pages.url(QStringLiteral("/pages/") + name + QStringLiteral("/source.html")).toString();
    }

    static CliRun run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process.start(QStringLiteral(BREVORA_CLI), arguments);
        process.write(input);
        process.closeWriteChannel();
        QCoro::waitFor(qCoro(process).waitForFinished(std::chrono::minutes(3)));
        return CliRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      QString::fromUtf8(process.readAllStandardOutput()),
                      QString::fromUtf8(process.readAllStandardError())};
    }

    TempXdg xdg;
    StagedModelService model;
    LocalHttpServer pages;
};

} // namespace

TEST_F(BrevoraCli, HelpForEachCommandAndUsageErrors)
{
    const struct
    {
        QStringList arguments;
        int exitCode;
        QString expected; // in standard output for help, in standard error otherwise
    } cases[] = {
        {{QStringLiteral("--help")}, 0, QStringLiteral("Usage: brevora-cli COMMAND")},
        {{QStringLiteral("add"), QStringLiteral("--help")},
         0,
         QStringLiteral("Usage: brevora-cli add URL...")},
        {{QStringLiteral("list"), QStringLiteral("--help")},
         0,
         QStringLiteral("Usage: brevora-cli list [--json]")},
        {{QStringLiteral("show"), QStringLiteral("-h")}, 0, QStringLiteral("Usage: brevora-cli show URL")},
        {{QStringLiteral("set-key"), QStringLiteral("--help")},
         0,
         QStringLiteral("Usage: brevora-cli set-key")},
        {{}, 2, QStringLiteral("no command given")},
        {{QStringLiteral("fetch")}, 2, QStringLiteral("unknown command \"fetch\"")},
        {{QStringLiteral("add")}, 2, QStringLiteral("add needs at least one URL")},
        {{QStringLiteral("show")}, 2, QStringLiteral("show takes one URL")},
        {{QStringLiteral("list"), QStringLiteral("--yaml")}, 2, QStringLiteral("list takes only --json")},
    };
    for (const auto &[arguments, exitCode, expected] : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, exitCode);
        EXPECT_TRUE((exitCode == 0 ? result.out : result.err).contains(expected))
            << result.out.toStdString() << result.err.toStdString();
    }
}

TEST_F(BrevoraCli, SetKeyStoresOnlyAKeyTheServiceAcceptsAndNeverShowsIt)
{
    storeKey(QString());
    const CliRun refused = run({QStringLiteral("set-key")}, refusedKey.toUtf8() + "\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("the key was not stored"))) << refused.err.toStdString();
    EXPECT_FALSE((refused.out + refused.err).contains(refusedKey));

    const CliRun accepted = run({QStringLiteral("set-key")}, goodKey.toUtf8() + "\n");
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err.toStdString();
    EXPECT_FALSE((accepted.out + accepted.err).contains(goodKey));
    const QList<HttpRequest> checks = model.service.server().requestsTo(QStringLiteral("/v1/models"));
    ASSERT_EQ(checks.size(), 2);
    EXPECT_EQ(checks.last().header("authorization"), "Bearer " + goodKey.toUtf8());

    // The keychain now holds it: a read uses it.
    const CliRun added = run({QStringLiteral("add"), page(QStringLiteral("heise"))});
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(model.requestOf(Stage::summary).header("authorization"), "Bearer " + goodKey.toUtf8());
}

TEST_F(BrevoraCli, AddWithoutAKeySaysSoAndReadsNothing)
{
    storeKey(QString());
    const CliRun result = run({QStringLiteral("add"), page(QStringLiteral("heise"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("no key"))) << result.err.toStdString();
    EXPECT_TRUE(model.service.requests().isEmpty());
    EXPECT_EQ(run({QStringLiteral("list")}).out, QString());
}

TEST_F(BrevoraCli, AddReadsEachLinkAndNamesEachFailure)
{
    storeKey(goodKey);
    const QString heise = page(QStringLiteral("heise"));
    const QString nothing = pages.url(QStringLiteral("/nothing")).toString();
    QString unreachable;
    {
        LocalHttpServer closed;
        unreachable = closed.url(QStringLiteral("/gone")).toString();
    }
    const CliRun mixed =
        run({QStringLiteral("add"), heise, QStringLiteral("ftp://example.org/file"), unreachable, nothing});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_TRUE(mixed.out.contains(QStringLiteral("Rents rose by a fifth.\n"))) << mixed.out.toStdString();
    EXPECT_TRUE(mixed.out.contains(QStringLiteral("Title: 1Password für Mac generiert Einmal-Passwörter\n"
                                                  "Category: Business\nTags: rents, housing\n")))
        << mixed.out.toStdString();
    EXPECT_TRUE(mixed.err.contains(QStringLiteral("ftp://example.org/file: no link")))
        << mixed.err.toStdString();
    EXPECT_TRUE(mixed.err.contains(unreachable + QStringLiteral(": unreachable")));
    EXPECT_TRUE(mixed.err.contains(nothing + QStringLiteral(": no article: ")));

    const QString yahoo = page(QStringLiteral("yahoo-4"));
    const CliRun japanese = run({QStringLiteral("add"), yahoo});
    EXPECT_EQ(japanese.exitCode, 0) << japanese.err.toStdString();

    // The library in the order of first addition; the page without an article keeps its placeholder.
    const CliRun listed = run({QStringLiteral("list"), QStringLiteral("--json")});
    EXPECT_EQ(listed.exitCode, 0);
    const QJsonArray articles = QJsonDocument::fromJson(listed.out.toUtf8()).array();
    ASSERT_EQ(articles.size(), 3) << listed.out.toStdString();
    EXPECT_EQ(articles.at(0).toObject(),
              (QJsonObject{
                  {QStringLiteral("url"), heise},
                  {QStringLiteral("host"), QStringLiteral("127.0.0.1")},
                  {QStringLiteral("title"), QStringLiteral("1Password für Mac generiert Einmal-Passwörter")},
                  {QStringLiteral("category"), QStringLiteral("Business")},
                  {QStringLiteral("tags"), QJsonArray{QStringLiteral("rents"), QStringLiteral("housing")}},
                  {QStringLiteral("isFavorite"), false}}));
    EXPECT_EQ(articles.at(1).toObject().value(QLatin1String("url")).toString(), nothing);
    EXPECT_EQ(articles.at(2).toObject().value(QLatin1String("url")).toString(), yahoo);
    const QStringList lines = run({QStringLiteral("list")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.first().split(QLatin1Char('\t')).value(4), QStringLiteral("rents, housing"));

    const CliRun shown = run({QStringLiteral("show"), heise});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out, StagedModelService::emphasized + QLatin1Char('\n'));
    EXPECT_EQ(run({QStringLiteral("show"), nothing}).exitCode, 1);
    EXPECT_EQ(run({QStringLiteral("show"), QStringLiteral("https://example.org/never")}).exitCode, 1);

    const bool languageAsked =
        std::any_of(model.service.requests().cbegin(), model.service.requests().cend(),
                    [](const RecordedRequest &request) {
                        return stageOf(request) == Stage::summary &&
                               request.messageContent(0).contains(QStringLiteral(" in Japanese "));
                    });
    EXPECT_TRUE(languageAsked);
}

TEST_F(BrevoraCli, AServiceErrorFailsTheAddWithTheServicesMessage)
{
    storeKey(goodKey);
    model.summary = [](const RecordedRequest &) {
        return Answer::errorFile(QStringLiteral("error-429-insufficient-quota.json"));
    };
    const CliRun result = run({QStringLiteral("add"), page(QStringLiteral("heise"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral(": the model service failed: ")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("quota"))) << result.err.toStdString();
}
