/*
 * Runs the command-line program as a child process and checks its exit code, standard output and
 * standard error, and which requests reached the local servers. Each test gets its own XDG
 * folders, a page server and a staged model service. SetUp points the preferences at the model
 * service and makes its model-list check accept only goodKey. Tests store a key in the shared
 * keyring with storeKey before running the program. run() blocks until the child ends, so every
 * check sees the finished effects.
 */
#include "exchange/Import.h"
#include "library/ArticleCache.h"
#include "library/SqliteConnection.h"
#include "settings/APIKeyManager.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/DocumentFixtures.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempXdg.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroProcess>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <iostream>

using namespace brevora;
using namespace brevora::test;
using Answer = FakeOpenAIService::Answer;

namespace {

// Folder of saved pages that page() serves by name.
const QString corpus = QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages");
const QString exchangeData = QStringLiteral(BREVORA_SOURCE_DIR "/tests/exchange/data");
// The model-list route accepts only goodKey; refusedKey, like any other value, gets the 401
// answer.
const QString goodKey = QStringLiteral("sk-cli-accepted-7f3a9b2c4d");
const QString refusedKey = QStringLiteral("sk-cli-refused-0e8d6c4b2a");

// exitCode stays -1 when the child did not exit normally, for instance when it crashed.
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
    // The preferences are synced to disk before any child runs, since the child reads the file
    // itself.
    void SetUp() override
    {
        QSettings preferences(xdg.settingsFile(), QSettings::IniFormat);
        preferences.setValue(QStringLiteral("openAIBaseURL"), model.service.baseUrl().toString());
        preferences.setValue(QStringLiteral("openAIModel"), QStringLiteral("gpt-4o"));
        preferences.sync();
        pages.serveFolder(QStringLiteral("/pages"), corpus);
        pages.route(QStringLiteral("/nothing"),
                    HttpResponse::html("<html><head><title>Nothing</title></head><body></body></html>"));
        // The header must equal "Bearer " plus goodKey exactly; a missing or different header gets
        // the invalid-key error file with status 401.
        model.service.server().route(QStringLiteral("/v1/models"), [](const HttpRequest &request) {
            return request.header("authorization") == "Bearer " + goodKey.toUtf8()
                       ? HttpResponse::file(FakeOpenAIService::corpusPath(QStringLiteral("models-list.json")),
                                            "application/json")
                       : HttpResponse::file(
                             FakeOpenAIService::corpusPath(QStringLiteral("error-401-invalid-api-key.json")),
                             "application/json", 401);
        });
    }

    // Replaces the preferences with these lines of [General], written as a person would write them.
    void writePreferences(const QByteArray &lines) const
    {
        // Truncates the file, so values SetUp wrote, including the model name, are gone unless the
        // lines give them again.
        QFile file(xdg.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + lines);
    }

    // Nothing reached the model service or the page server.
    void expectNothingSent() const
    {
        // The message after << is only built when the check fails, so first() is only called on a
        // non-empty list.
        EXPECT_TRUE(model.service.requests().isEmpty())
            << model.service.requests().first().path.toStdString();
        EXPECT_TRUE(pages.requests().isEmpty()) << pages.requests().first().target.toStdString();
    }

    // Into the keyring the program reads.
    static void storeKey(const QString &key)
    {
        // Blocks until the save finishes and fails the test if it reports failure.
        APIKeyManager keys;
        ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(key)));
    }

    QString page(const QString &name) const
    {
        return pages.url(QStringLiteral("/pages/") + name + QStringLiteral("/source.html")).toString();
    }

    // wrapper: a command line that runs the program (given last, then its arguments) in a changed setting.
    static CliRun run(const QStringList &arguments, const QByteArray &input = {}, QStringList wrapper = {},
                      const QProcessEnvironment &changes = {})
    {
        // The child's environment is the test's own with changes laid over it. With a wrapper, its
        // first element is the program and the rest are its arguments, followed by the binary and
        // arguments. For example, {env, DBUS_SESSION_BUS_ADDRESS=…} runs env
        // DBUS_SESSION_BUS_ADDRESS=… brevora-cli set-key.
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(changes);
        process.setProcessEnvironment(environment);
        if (wrapper.isEmpty()) {
            process.start(QStringLiteral(BREVORA_CLI), arguments);
        } else {
            const QString program = wrapper.takeFirst();
            process.start(program, wrapper + QStringList{QStringLiteral(BREVORA_CLI)} + arguments);
        }
        process.write(input);
        // Closing standard input after the input lets a command that reads it, such as set-key,
        // see its end.
        process.closeWriteChannel();
        // Waits up to three minutes for the child to finish.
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
        {{QStringLiteral("search"), QStringLiteral("--help")},
         0,
         QStringLiteral("Usage: brevora-cli search [--json] [--limit N] QUERY")},
        {{QStringLiteral("search"), QStringLiteral("--json")}, 2, QStringLiteral("search needs a query")},
        {{QStringLiteral("search"), QStringLiteral("--limit"), QStringLiteral("none"), QStringLiteral("x")},
         2,
         QStringLiteral("--limit takes a whole number of at least 1")},
        {{QStringLiteral("import"), QStringLiteral("--help")},
         0,
         QStringLiteral("Usage: brevora-cli import [--format FORMAT] [--no-read] FILE")},
        {{QStringLiteral("export"), QStringLiteral("--help")},
         0,
         QStringLiteral("Usage: brevora-cli export --format FORMAT [--output PATH]")},
        {{QStringLiteral("import")}, 2, QStringLiteral("import needs a FILE")},
        {{QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("delicious"),
          QStringLiteral("f")},
         2,
         QStringLiteral("unknown import format \"delicious\"; formats: netscape, pocket")},
        {{QStringLiteral("export")}, 2, QStringLiteral("export needs --format json|markdown|html|csv")},
        {{QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("markdown")},
         2,
         QStringLiteral("give it with --output FOLDER")},
    };
    // For exit code 0 the expected text is looked for in standard output, otherwise in standard
    // error.
    for (const auto &[arguments, exitCode, expected] : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, exitCode);
        EXPECT_TRUE((exitCode == 0 ? result.out : result.err).contains(expected))
            << result.out.toStdString() << result.err.toStdString();
    }
}

// The user's locale picks the language of help, usage errors and failures; a locale without a translation
// keeps English (the other tests run in the C locale).
TEST_F(BrevoraCli, AGermanLocaleGetsGermanHelpUsageErrorsAndFailures)
{
    // LC_ALL and LANGUAGE are both set. The French locale has no translation, so its help must
    // stay English.
    QProcessEnvironment german;
    german.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    german.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    QProcessEnvironment french;
    french.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    french.insert(QStringLiteral("LANGUAGE"), QStringLiteral("fr"));
    // An empty key is stored, and the add case must end at the no-key message before any request
    // is made, as the last check expects.
    storeKey(QString());
    const struct
    {
        QStringList arguments;
        QProcessEnvironment environment;
        int exitCode;
        QString out;
        QString err;
    } cases[] = {
        {{QStringLiteral("--help")}, german, 0, QStringLiteral("Aufruf: brevora-cli BEFEHL [ARGUMENTE]"), {}},
        {{QStringLiteral("fetch")},
         german,
         2,
         {},
         QStringLiteral("unbekannter Befehl „fetch“\nAufruf: brevora-cli BEFEHL")},
        {{QStringLiteral("export")},
         german,
         2,
         {},
         QStringLiteral("export braucht --format json|markdown|html|csv")},
        {{QStringLiteral("add"), page(QStringLiteral("heise"))},
         german,
         1,
         {},
         QStringLiteral("kein Schlüssel: Es ist kein API-Schlüssel gespeichert; speichern Sie einen mit "
                        "„brevora-cli set-key“")},
        {{QStringLiteral("--help")}, french, 0, QStringLiteral("Usage: brevora-cli COMMAND [ARGUMENTS]"), {}},
    };
    for (const auto &[arguments, environment, exitCode, out, err] : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun result = run(arguments, {}, {}, environment);
        EXPECT_EQ(result.exitCode, exitCode);
        EXPECT_TRUE(result.out.contains(out)) << result.out.toStdString();
        EXPECT_TRUE(result.err.contains(err)) << result.err.toStdString();
    }
    EXPECT_TRUE(model.service.requests().isEmpty());
}

TEST_F(BrevoraCli, SetKeyStoresOnlyAKeyTheServiceAcceptsAndNeverShowsIt)
{
    storeKey(QString());
    // A key with a line break or another control character inside is refused before it is sent.
    for (const QByteArray &broken :
         {goodKey.toUtf8().insert(6, "\r") + "\n", goodKey.toUtf8().insert(6, "\t") + "\n",
          goodKey.toUtf8() + "\x1b[2J\n"}) {
        const CliRun control = run({QStringLiteral("set-key")}, broken);
        EXPECT_EQ(control.exitCode, 1);
        EXPECT_TRUE(control.err.contains(QStringLiteral("control character"))) << control.err.toStdString();
    }
    EXPECT_TRUE(model.service.requests().isEmpty());

    // The refused key reaches the service, gets the 401 answer and is not stored; it must not
    // appear in either output.
    const CliRun refused = run({QStringLiteral("set-key")}, refusedKey.toUtf8() + "\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("the key was not stored"))) << refused.err.toStdString();
    EXPECT_FALSE((refused.out + refused.err).contains(refusedKey));

    // Spaces pasted around the key stay out of the request and the keyring.
    const CliRun accepted = run({QStringLiteral("set-key")}, " \t" + goodKey.toUtf8() + " \r\n");
    EXPECT_EQ(accepted.exitCode, 0) << accepted.err.toStdString();
    EXPECT_FALSE((accepted.out + accepted.err).contains(goodKey));
    const QList<HttpRequest> checks = model.service.server().requestsTo(QStringLiteral("/v1/models"));
    // Exactly two model-list checks: one for the refused key and one for the trimmed accepted key;
    // the broken keys sent none.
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
    // A failed add leaves the library empty, so list prints nothing.
    EXPECT_EQ(run({QStringLiteral("list")}).out, QString());
}

TEST_F(BrevoraCli, AddReadsEachLinkAndNamesEachFailure)
{
    storeKey(goodKey);
    const QString heise = page(QStringLiteral("heise"));
    const QString nothing = pages.url(QStringLiteral("/nothing")).toString();
    QString unreachable;
    {
        // The server lives only inside this block, so its address afterwards names a port nothing
        // listens on.
        LocalHttpServer closed;
        unreachable = closed.url(QStringLiteral("/gone")).toString();
    }
    // One readable page, a non-HTTP link, an unreachable address and a page without an article.
    // Any failure makes the exit code 1, while the readable page's summary and details still go to
    // standard output.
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
    EXPECT_TRUE(mixed.err.contains(nothing + QStringLiteral(": the page could not be read: ")))
        << mixed.err.toStdString();

    // A Japanese page added in its own run; its summary prompt is checked for the language at the
    // end.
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
    // Plain list lines are tab-separated; the fifth field holds the tags joined with ", ".
    const QStringList lines = run({QStringLiteral("list")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.first().split(QLatin1Char('\t')).value(4), QStringLiteral("rents, housing"));

    const CliRun shown = run({QStringLiteral("show"), heise});
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.out, StagedModelService::emphasized + QLatin1Char('\n'));
    // show fails for an article that has only a placeholder and for a URL not in the library.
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

TEST_F(BrevoraCli, AddReadsPdfAndPlainTextDocumentsAndSaysWhyOneCannotBeRead)
{
    storeKey(goodKey);
    // PDF fixtures served as application/pdf. The first reads; the others lack text, are locked or
    // are cut short.
    const std::pair<const char *, QByteArray> documents[] = {{"/report.pdf", germanReport().bytes()},
                                                             {"/scan.pdf", scannedReport().bytes()},
                                                             {"/locked.pdf", lockedReport().bytes()},
                                                             {"/cut.pdf", truncatedReport()}};
    for (const auto &[path, body] : documents) {
        pages.route(QString::fromLatin1(path), HttpResponse::text(body, "application/pdf"));
    }
    pages.route(QStringLiteral("/notes.txt"), HttpResponse::text(frenchText));
    const auto link = [this](const char *path) { return pages.url(QString::fromLatin1(path)).toString(); };

    const CliRun read = run({QStringLiteral("add"), link("/report.pdf"), link("/notes.txt")});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_TRUE(read.out.contains(QStringLiteral("Title: Eulen im Winterwald\nCategory: Business\n")))
        << read.out.toStdString();
    EXPECT_TRUE(read.out.contains(QStringLiteral("Title: Les chouettes de la for\u00eat\n")))
        << read.out.toStdString();
    // Takes the word after the first " in " of each summary prompt: "… in German …" gives German.
    // The expected order follows the order of the links given.
    QStringList languages;
    for (const RecordedRequest &request : model.service.requests()) {
        if (stageOf(request) == Stage::summary) {
            const QString prompt = request.messageContent(0);
            languages.append(
                prompt.mid(prompt.indexOf(QStringLiteral(" in ")) + 4).section(QLatin1Char(' '), 0, 0));
        }
    }
    EXPECT_EQ(languages, (QStringList{QStringLiteral("German"), QStringLiteral("French")}));

    const CliRun refused =
        run({QStringLiteral("add"), link("/scan.pdf"), link("/locked.pdf"), link("/cut.pdf")});
    EXPECT_EQ(refused.exitCode, 1);
    const QString step = QStringLiteral(": the document could not be read: ");
    // Each failed document is named on its own line with the document step and its reason.
    for (const auto &[path, reason] :
         {std::pair{"/scan.pdf", noTextReason}, std::pair{"/locked.pdf", lockedReason},
          std::pair{"/cut.pdf", truncatedReason}}) {
        EXPECT_TRUE(refused.err.contains(link(path) + step + reason + QLatin1Char('\n')))
            << refused.err.toStdString();
    }
    EXPECT_EQ(run({QStringLiteral("show"), link("/report.pdf")}).out,
              StagedModelService::emphasized + QLatin1Char('\n'));
}

TEST_F(BrevoraCli, AServiceErrorFailsTheAddWithTheServicesMessage)
{
    storeKey(goodKey);
    // The summary stage answers with a quota error; the add fails at that step and passes the
    // service's message on.
    model.summary = [](const RecordedRequest &) {
        return Answer::errorFile(QStringLiteral("error-429-insufficient-quota.json"));
    };
    const CliRun result = run({QStringLiteral("add"), page(QStringLiteral("heise"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral(": the summary could not be made: ")))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("quota"))) << result.err.toStdString();
}

// Each failure names the step of the read and why, in words: the page, or the summary, highlighting,
// category or tags that the model service failed to give, with the service's address when it could not
// be reached.
TEST_F(BrevoraCli, AFailedReadNamesItsStep)
{
    storeKey(goodKey);
    // The 404 stops the read at the page step. The error must not echo the HTML body, and the
    // model service must get no request.
    pages.route(QStringLiteral("/gone"), HttpResponse::html("<p>gone</p>", 404));
    const QString gone = pages.url(QStringLiteral("/gone")).toString();
    const CliRun missing = run({QStringLiteral("add"), gone});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(gone + QStringLiteral(": the page could not be read: ")))
        << missing.err.toStdString();
    EXPECT_FALSE(missing.err.contains(QLatin1Char('<'))) << missing.err.toStdString();
    EXPECT_TRUE(model.service.requests().isEmpty());

    const QString heise = page(QStringLiteral("heise"));
    // A failed highlighting stage fails the whole add.
    model.emphasis = [](const RecordedRequest &) {
        return Answer::errorFile(QStringLiteral("error-500-server.json"));
    };
    const CliRun unhighlighted = run({QStringLiteral("add"), heise});
    EXPECT_EQ(unhighlighted.exitCode, 1);
    EXPECT_TRUE(unhighlighted.err.contains(heise + QStringLiteral(": the highlighting could not be added: ")))
        << unhighlighted.err.toStdString();

    // Category and tags do not fail the read; their failures are said all the same.
    model.emphasis = [](const RecordedRequest &) { return Answer::stream({StagedModelService::emphasized}); };
    model.category = [](const RecordedRequest &) {
        return Answer::errorFile(QStringLiteral("error-429-rate-limit.json"));
    };
    // A bare 503 status for tags.
    model.tags = [](const RecordedRequest &) { return Answer::status(503); };
    const CliRun incomplete = run({QStringLiteral("add"), heise});
    EXPECT_EQ(incomplete.exitCode, 0) << incomplete.err.toStdString();
    EXPECT_TRUE(incomplete.err.contains(heise + QStringLiteral(": the category could not be chosen: ")))
        << incomplete.err.toStdString();
    EXPECT_TRUE(incomplete.err.contains(heise + QStringLiteral(": the tags could not be made: ")))
        << incomplete.err.toStdString();

    // The service is gone after the page loaded: the summary failed, not the page.
    writePreferences("openAIBaseURL=http://127.0.0.1:1\n");
    const CliRun unreachable = run({QStringLiteral("add"), heise});
    EXPECT_EQ(unreachable.exitCode, 1);
    EXPECT_TRUE(unreachable.err.contains(
        heise + QStringLiteral(": the summary could not be made: The request to the chat service at "
                               "http://127.0.0.1:1 failed: Connection refused")))
        << unreachable.err.toStdString();
}

// A settings file that reads the address as a list (an unquoted comma) or as bytes, or an address that
// is not one, never sends the key or an article to the default service in its place.
TEST_F(BrevoraCli, AServiceAddressThatIsNotOneAddressSendsNothing)
{
    storeKey(goodKey);
    const QByteArray service = model.service.baseUrl().toEncoded();
    const struct
    {
        QByteArray line;
        QString named;
    } cases[] = {
        {"openAIBaseURL=" + service + ",https://backup.example.com\n",
         QString::fromUtf8(service) + QStringLiteral(", https://backup.example.com")},
        {"openAIBaseURL=@ByteArray(" + service + ")\n", QString::fromUtf8(service)},
        {"openAIBaseURL=" + service.mid(7) + "\n", QString::fromUtf8(service.mid(7))},
    };
    for (const auto &[line, named] : cases) {
        SCOPED_TRACE(line.toStdString());
        writePreferences(line);
        // Both add and set-key get the key on standard input. Both must fail and name the setting
        // and the value as read, and neither may send anything.
        for (const QStringList &arguments :
             {QStringList{QStringLiteral("add"), page(QStringLiteral("heise"))},
              QStringList{QStringLiteral("set-key")}}) {
            const CliRun result = run(arguments, goodKey.toUtf8() + "\n");
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.err.contains(QStringLiteral("The setting \"openAIBaseURL\"")))
                << result.err.toStdString();
            EXPECT_TRUE(result.err.contains(named)) << result.err.toStdString();
        }
        expectNothingSent();
    }
}

// Without a reachable keyring the program says so, and set-key finds out before it sends the key.
TEST_F(BrevoraCli, WithoutAReachableKeyringNothingIsSentAndTheCauseIsSaid)
{
    storeKey(goodKey);
    const struct
    {
        const char *name;
        QStringList wrapper;
        bool saysWhyNoKey; // a locked keyring holding no item reads as one without a key
    } keyrings[] = {
        {"no session bus",
         {QStringLiteral("env"), QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus")},
         true},
        {"locked", {QStringLiteral(BREVORA_SOURCE_DIR "/tests/support/with-locked-keyring")}, false},
    };
    for (const auto &[name, wrapper, saysWhyNoKey] : keyrings) {
        SCOPED_TRACE(name);
        // set-key must find the keyring unreachable before the key leaves the process.
        const CliRun setKey = run({QStringLiteral("set-key")}, goodKey.toUtf8() + "\n", wrapper);
        EXPECT_EQ(setKey.exitCode, 1);
        EXPECT_TRUE(
            setKey.err.contains(QStringLiteral("not sent anywhere: the keyring could not be reached: ")))
            << setKey.err.toStdString();

        const CliRun added = run({QStringLiteral("add"), page(QStringLiteral("heise"))}, {}, wrapper);
        EXPECT_EQ(added.exitCode, 1);
        if (saysWhyNoKey) {
            EXPECT_TRUE(added.err.contains(QStringLiteral("no key: the keyring could not be reached: ")))
                << added.err.toStdString();
        }
        expectNothingSent();
    }
}

namespace {

const QChar esc(0x1b);
const QChar bel(0x07);
// csi is a single C1 control character, unlike esc and bel, which start or end sequences.
const QChar csi(0x9b);

// The og:title hides an escape and a bell as HTML character references, and the three paragraphs
// give the page enough text to be read as an article.
const QByteArray owlsPage =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<meta property=\"og:title\" content=\"Owls&#x1b;]0;owned&#x7; at night\">"
    "<title>Owls at night</title></head><body><article><h1>Owls at night</h1>"
    "<p>Owls see well at night because their eyes gather much more light than ours, and the rods of their "
    "retinas outnumber the cones many times over. This paragraph is long enough to count as an article.</p>"
    "<p>They also hear their prey: their ears sit at different heights, so a sound reaches one ear a little "
    "before the other, and the bird can place it in the dark without seeing it at all.</p>"
    "<p>Most owls hunt from a perch. They wait without a sound, turn their heads far round to listen, and "
    "glide down on soft-edged feathers that make almost no noise in the air.</p></article></body></html>";

} // namespace

// Page and model text with escape sequences that would retitle, clear or colour the terminal: standard
// output holds exactly the command's results, without them; the log lines go to standard error; JSON keeps
// every value as stored.
TEST_F(BrevoraCli, StandardOutputHoldsOnlyTheResultsWithoutControlCharacters)
{
    storeKey(goodKey);
    pages.route(QStringLiteral("/owls"), HttpResponse::html(owlsPage));
    const QString link = pages.url(QStringLiteral("/owls")).toString();
    // The summary is streamed in pieces, so the escape at the start of the second piece and the
    // csi after the last one are split across chunks.
    model.summary = [](const RecordedRequest &) {
        return Answer::stream({QStringLiteral("Owls see "), esc + QStringLiteral("[2Jwell"),
                               QStringLiteral(" at night.") + csi + QStringLiteral("31m")});
    };
    model.emphasis = [](const RecordedRequest &) {
        return Answer::stream({QStringLiteral("**Owls** see") + esc + QStringLiteral("]0;owned") + bel +
                               QStringLiteral(" well.")});
    };
    model.category = [](const RecordedRequest &) {
        return Answer::completion(QStringLiteral(R"({"category":"Sci\u001b[2Jence","subcategory":""})"));
    };
    model.tags = [](const RecordedRequest &) {
        return Answer::completion(QStringLiteral(R"(["night\u009bowls", "birds\u001b]0;x\u0007"])"));
    };

    const CliRun added = run({QStringLiteral("add"), link});
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    // Only the control characters are removed: the printable rest of each sequence, such as "[2J"
    // or "]0;owned", stays in the text.
    EXPECT_EQ(added.out, QStringLiteral("Owls see [2Jwell at night.31m\n"
                                        "Title: Owls]0;owned at night\n"
                                        "Category: Sci[2Jence\n"
                                        "Tags: nightowls, birds]0;x\n"));
    EXPECT_TRUE(added.err.contains(QStringLiteral("tags = [\"nightowls\", \"birds]0;x\"]\n")))
        << added.err.toStdString();

    const CliRun listed = run({QStringLiteral("list")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The list line ends with a tab and an empty sixth field after the tags.
    EXPECT_EQ(listed.out,
              link +
                  QStringLiteral("\t127.0.0.1\tOwls]0;owned at night\tSci[2Jence\tnightowls, birds]0;x\t\n"));

    const CliRun shown = run({QStringLiteral("show"), link});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    EXPECT_EQ(shown.out, QStringLiteral("**Owls** see]0;owned well.\n"));

    // Every character of both streams must be printable, a newline or a tab. DEL and the C1 range
    // 0x7f–0x9f count as control too.
    for (const CliRun &result : {added, listed, shown}) {
        for (const QChar character : result.out + result.err) {
            const int code = character.unicode();
            EXPECT_TRUE(code >= 0x20 || code == '\n' || code == '\t') << code;
            EXPECT_FALSE(code >= 0x7f && code <= 0x9f) << code;
        }
    }

    // JSON output writes control characters as escapes, so none appear raw, yet parsing gives back
    // the stored values unchanged.
    const CliRun json = run({QStringLiteral("list"), QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_FALSE(json.out.contains(csi) || json.out.contains(esc) || json.out.contains(bel))
        << json.out.toStdString();
    const QJsonObject article = QJsonDocument::fromJson(json.out.toUtf8()).array().at(0).toObject();
    EXPECT_EQ(article.value(QLatin1String("title")).toString(),
              QStringLiteral("Owls") + esc + QStringLiteral("]0;owned") + bel + QStringLiteral(" at night"));
    EXPECT_EQ(article.value(QLatin1String("category")).toString(),
              QStringLiteral("Sci") + esc + QStringLiteral("[2Jence"));
    EXPECT_EQ(article.value(QLatin1String("tags")).toArray(),
              (QJsonArray{QStringLiteral("night") + csi + QStringLiteral("owls"),
                          QStringLiteral("birds") + esc + QStringLiteral("]0;x") + bel}));
}

TEST_F(BrevoraCli, AUserNameAndPasswordInALinkAreDroppedBeforeItIsStoredOrSent)
{
    storeKey(goodKey);
    const QString heise = page(QStringLiteral("heise"));
    QUrl withCredentials(heise);
    withCredentials.setUserName(QStringLiteral("reader"));
    withCredentials.setPassword(QStringLiteral("s3cret-pw"));

    // The notice that the user name and password were dropped appears exactly once and names the
    // link without them.
    const CliRun added = run({QStringLiteral("add"), withCredentials.toString()});
    EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
    EXPECT_EQ(
        added.err.count(QStringLiteral("The user name and password in the link were dropped: ") + heise), 1)
        << added.err.toStdString();
    const CliRun listed = run({QStringLiteral("list"), QStringLiteral("--json")});
    EXPECT_EQ(
        QJsonDocument::fromJson(listed.out.toUtf8()).array().at(0).toObject().value(QLatin1String("url")),
        heise);

    // show with the credentials finds the stored article, so they are dropped before the lookup
    // too; the "-gone" variant must fail without echoing the password.
    const CliRun shown = run({QStringLiteral("show"), withCredentials.toString()});
    EXPECT_EQ(shown.out, StagedModelService::emphasized + QLatin1Char('\n')) << shown.err.toStdString();
    const CliRun missing =
        run({QStringLiteral("show"), withCredentials.toString() + QStringLiteral("-gone")});
    EXPECT_EQ(missing.exitCode, 1);
    for (const CliRun &result : {added, listed, shown, missing}) {
        EXPECT_FALSE((result.out + result.err).contains(QStringLiteral("s3cret-pw")));
    }
    ASSERT_FALSE(pages.requests().isEmpty());
    // No request to the page server may carry an Authorization header.
    for (const HttpRequest &request : pages.requests()) {
        EXPECT_EQ(request.header("authorization"), QByteArray()) << request.method.constData();
    }
    ASSERT_FALSE(model.service.requests().isEmpty());
    for (const RecordedRequest &request : model.service.requests()) {
        EXPECT_FALSE(request.rawBody.contains("s3cret-pw")) << request.rawBody.constData();
    }
    // The tags request carries the link, and it must be the one without credentials.
    EXPECT_TRUE(model.requestOf(Stage::tags).rawBody.contains(heise.toUtf8()));
}

namespace {

// A library as the program leaves it, with one summarized article, and the statements that change it.
void writeLibrary(const QString &folder, const QStringList &statements = {})
{
    // The store is closed at the end of the inner block, before a separate connection runs the
    // statements.
    QDir().mkpath(folder);
    {
        ArticleCache store(folder, nullptr);
        Article article = Article::placeholder(QStringLiteral("https://example.org/kept"));
        article.title = QStringLiteral("Kept");
        // Worked number: the sentence has 46 characters, so 400 copies give 18,400 characters.
        // That keeps the file above the three pages of 4096 bytes that damagePagesAfterTheFirst
        // requires.
        article.article = QStringLiteral("Page text that fills a few pages of the file. ").repeated(400);
        article.summary = QStringLiteral("Kept summary.");
        store.saveArticle(article.url, article);
    }
    const auto db = SqliteConnection::open(folder + QStringLiteral("/db.sqlite3"));
    ASSERT_TRUE(db);
    for (const QString &statement : statements) {
        ASSERT_TRUE(db.value()->execute(statement)) << statement.toStdString();
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a file missing both before and after still
    // compares equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every page after the first (the file header and the schema) overwritten: the file opens, its table
// cannot be read.
void damagePagesAfterTheFirst(const QString &file)
{
    QFile library(file);
    ASSERT_TRUE(library.open(QIODevice::ReadWrite));
    const qint64 size = library.size();
    // Keeps the first 4096 bytes and overwrites everything after them with a fill byte.
    ASSERT_GT(size, 3 * 4096);
    library.seek(4096);
    library.write(QByteArray(size - 4096, '\xa5'));
}

// A shell line that runs the program and its arguments ("$@") with the library's folder (LIBRARY) changed in
// a mount namespace of its own: the file system is the test's alone, and the real one is never touched.
QStringList inOwnMounts(const QString &folder, const QString &setUp)
{
    // In the sh -c script, $0 is the folder and "$@" is whatever run() appends: the binary and its
    // arguments. set -e stops at the first failing setup step before exec. For example, the result
    // is unshare -m sh -c "<script>" FOLDER brevora-cli list.
    return {QStringLiteral("unshare"),
            QStringLiteral("-m"),
            QStringLiteral("sh"),
            QStringLiteral("-c"),
            QStringLiteral("set -e; LIBRARY=\"$0\"; ") + setUp + QStringLiteral("; exec \"$@\""),
            folder};
}

bool ownMountsWork()
{
    // True only when unshare -m runs true within 10 s and exits normally with code 0.
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

} // namespace

// A library that cannot be read (not a database, damaged, locked) fails list and show with the reason; one
// that cannot be written fails add before any page is fetched or anything is sent to the model.
TEST_F(BrevoraCli, AnUnusableLibraryFailsWithItsReasonBeforeAnythingIsSent)
{
    storeKey(goodKey);
    // The library folder under this test's XDG data directory; every case rebuilds it from
    // nothing.
    const QString folder = xdg.appDataDir();
    const QString file = folder + QStringLiteral("/db.sqlite3");
    const auto notADatabase = [&] {
        QDir().mkpath(folder);
        QFile notes(file);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write(QByteArray("These are my notes, not a database.\n").repeated(200));
    };
    const auto damaged = [&] {
        writeLibrary(folder);
        damagePagesAfterTheFirst(file);
    };
    const auto intact = [&] { writeLibrary(folder); };
    // A library whose schema version is set to 2 by a direct statement.
    const auto newer = [&] { writeLibrary(folder, {QStringLiteral("PRAGMA user_version = 2")}); };
    // Bind-mounts the folder onto itself and remounts that bind read-only, inside the private
    // mount namespace.
    const QStringList readOnlyFileSystem = inOwnMounts(
        folder,
        QStringLiteral("mount --bind \"$LIBRARY\" \"$LIBRARY\"; mount -o remount,bind,ro \"$LIBRARY\""));
    // Copies the library aside, mounts a 512 KiB tmpfs over the folder, and copies it back. dd
    // then fills the rest; it fails once the space runs out, and "|| true" keeps set -e from
    // stopping the script.
    const QStringList fullDisk = inOwnMounts(
        folder, QStringLiteral("copy=$(mktemp -d); cp -a \"$LIBRARY/.\" \"$copy\"; "
                               "mount -t tmpfs -o size=512k tmpfs \"$LIBRARY\"; "
                               "cp -a \"$copy/.\" \"$LIBRARY\"; rm -rf \"$copy\"; "
                               "dd if=/dev/zero of=\"$LIBRARY/filler\" bs=4k 2>/dev/null || true"));
    const struct
    {
        const char *name;
        std::function<void()> prepare;
        bool locked; // another program holds the file's exclusive lock
        QStringList wrapper;
        bool readable;
        QString reason;
    } cases[] = {
        {"not a database", notADatabase, false, {}, false, QStringLiteral("file is not a database")},
        {"damaged", damaged, false, {}, false, QStringLiteral("malformed")},
        {"locked by another program", intact, true, {}, false, QStringLiteral("database is locked")},
        {"written by a newer version", newer, false, {}, true, QStringLiteral("newer version")},
        {"on a read-only file system", intact, false, readOnlyFileSystem, true,
         QStringLiteral("readonly database")},
        {"on a full disk", intact, false, fullDisk, true, QStringLiteral("disk is full")},
    };
    const bool canMount = ownMountsWork();
    for (const auto &[name, prepare, locked, wrapper, readable, reason] : cases) {
        SCOPED_TRACE(name);
        // Cases that need a mount namespace are reported as skipped when the user cannot create
        // one, instead of failing.
        if (!wrapper.isEmpty() && !canMount) {
            std::cout << "skipped (no mount namespace for this user): " << name << '\n';
            continue;
        }
        QDir(folder).removeRecursively();
        prepare();
        // Snapshot for the final check that no command changed the file.
        const QByteArray before = fileBytes(file);
        // Taken after the file was read: closing any descriptor of a file drops the process's locks on it.
        std::shared_ptr<SqliteConnection> lockHolder;
        if (locked) {
            lockHolder = SqliteConnection::open(file).value();
            // The exclusive transaction holds the lock while all three commands run.
            ASSERT_TRUE(lockHolder->execute(QStringLiteral("BEGIN EXCLUSIVE")));
        }

        const CliRun added = run({QStringLiteral("add"), page(QStringLiteral("heise"))}, {}, wrapper);
        EXPECT_EQ(added.exitCode, 1);
        EXPECT_TRUE(added.err.contains(reason)) << added.err.toStdString();
        EXPECT_EQ(added.out, QString());
        // add must fail before any page is fetched or any model request is made.
        EXPECT_TRUE(pages.requests().isEmpty());
        EXPECT_TRUE(model.service.requests().isEmpty());

        const CliRun listed = run({QStringLiteral("list")}, {}, wrapper);
        const CliRun shown =
            run({QStringLiteral("show"), QStringLiteral("https://example.org/kept")}, {}, wrapper);
        // A readable library still lists and shows its article; an unreadable one fails both with
        // the reason and nothing on standard output.
        if (readable) {
            EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
            EXPECT_TRUE(listed.out.startsWith(QStringLiteral("https://example.org/kept\t")))
                << listed.out.toStdString();
            EXPECT_EQ(shown.out, QStringLiteral("Kept summary.\n")) << shown.err.toStdString();
        } else {
            for (const CliRun &result : {listed, shown}) {
                EXPECT_EQ(result.exitCode, 1);
                EXPECT_EQ(result.out, QString());
                EXPECT_TRUE(result.err.contains(reason)) << result.err.toStdString();
            }
        }
        // The lock holder is closed before the bytes are compared.
        lockHolder.reset();
        EXPECT_EQ(fileBytes(file), before) << "the library is left as it was";
    }
}

TEST_F(BrevoraCli, SearchAnswersBestFirstAsLinesAndAsJson)
{
    const QString folder = xdg.appDataDir();
    QDir().mkpath(folder);
    {
        // Articles written directly, including one whose text has a character outside the basic
        // plane.
        ArticleCache store(folder, nullptr);
        const auto save = [&](const QString &url, const QString &title, const QString &text) {
            Article article = Article::placeholder(url);
            article.title = title;
            article.article = text;
            store.saveArticle(url, article);
        };
        save(QStringLiteral("https://travel.example/zurich"), QStringLiteral("A week in Zürich"),
             QStringLiteral("On the third day a kestrel hovered over the lake."));
        save(QStringLiteral("https://birds.example/kestrel"), QStringLiteral("The kestrel"),
             QStringLiteral("Falcons that hover."));
        save(QStringLiteral("https://news.example.jp/wifi"), QStringLiteral("フリーWi-Fi"),
             QStringLiteral("𠮷野家で通信を暗号化する。"));
    }

    const CliRun json = run({QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("kestrel")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonArray hits = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // Only two hits: the Japanese article has no kestrel. The title match ranks first.
    ASSERT_EQ(hits.size(), 2) << json.out.toStdString();
    EXPECT_EQ(hits.at(0).toObject().value(QLatin1String("url")).toString(),
              QStringLiteral("https://birds.example/kestrel"));
    const QJsonObject second = hits.at(1).toObject();
    // QJsonObject gives its keys in sorted order, hence matches, snippet, title, url.
    EXPECT_EQ(second.keys(), (QStringList{QStringLiteral("matches"), QStringLiteral("snippet"),
                                          QStringLiteral("title"), QStringLiteral("url")}));
    EXPECT_EQ(second.value(QLatin1String("title")).toString(), QStringLiteral("A week in Zürich"));
    EXPECT_EQ(second.value(QLatin1String("snippet")).toString(),
              QStringLiteral("On the third day a kestrel hovered over the lake."));
    // Worked number: "On the third day a " is 19 characters, so kestrel starts at 19 with length
    // 7.
    EXPECT_EQ(second.value(QLatin1String("matches")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("start"), 19}, {QStringLiteral("length"), 7}}}));

    // Positions count characters, also those outside the basic plane.
    const CliRun japanese = run({QStringLiteral("search"), QStringLiteral("--json"), QStringLiteral("暗号")});
    // 𠮷 counts as one character, not two UTF-16 units: 暗 is at 7, where UTF-16 would place it at
    // 8.
    const QJsonObject wifi = QJsonDocument::fromJson(japanese.out.toUtf8()).array().at(0).toObject();
    EXPECT_EQ(wifi.value(QLatin1String("snippet")).toString(), QStringLiteral("𠮷野家で通信を暗号化する。"));
    EXPECT_EQ(wifi.value(QLatin1String("matches")).toArray(),
              (QJsonArray{QJsonObject{{QStringLiteral("start"), 7}, {QStringLiteral("length"), 2}}}));

    const CliRun lines = run({QStringLiteral("search"), QStringLiteral("zurich")});
    EXPECT_EQ(lines.exitCode, 0) << lines.err.toStdString();
    // "zurich" matches "Zürich". The line is URL, title and snippet, the snippet here is the title
    // with the match in brackets.
    EXPECT_EQ(lines.out,
              QStringLiteral("https://travel.example/zurich\tA week in Zürich\tA week in [Zürich]\n"))
        << lines.out.toStdString();
    // -lake excludes the Zürich article, and --limit 1 keeps at most one line.
    const CliRun limited = run({QStringLiteral("search"), QStringLiteral("--limit"), QStringLiteral("1"),
                                QStringLiteral("kestrel"), QStringLiteral("-lake")});
    EXPECT_EQ(limited.out, QStringLiteral("https://birds.example/kestrel\tThe kestrel\tThe [kestrel]\n"));
    // A query with an unclosed NEAR( gives no hits and exit code 0, not an error.
    const CliRun none = run({QStringLiteral("search"), QStringLiteral("\"kestrel falcon\" NEAR(")});
    EXPECT_EQ(none.exitCode, 0) << none.err.toStdString();
    EXPECT_EQ(none.out, QString());

    // The index is derived data, kept with the caches and never beside the library.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.search")}, QDir::Files).isEmpty());
    EXPECT_FALSE(QDir(xdg.appCacheDir()).entryList({QStringLiteral("*.search")}, QDir::Files).isEmpty());
}

// Every link of a file is added once: a second import of it finds them all present. What the file gives no
// link for is named with its place and reason, and a file that cannot be read adds nothing.
TEST_F(BrevoraCli, ImportAddsEachLinkOnceAndNamesWhatItSkipped)
{
    const QString bookmarks = exchangeData + QStringLiteral("/bookmarks.html");
    // The expected counts come from importing the same file in the test process. The skipped count
    // must be above zero so the skip messages are exercised.
    const Result<ImportResult> expected = importFile(bookmarks);
    ASSERT_TRUE(expected.ok());
    const qsizetype links = expected.value().links().size();
    const qsizetype skipped = expected.value().skippedCount();
    ASSERT_GT(skipped, 0);

    const CliRun first = run({QStringLiteral("import"), QStringLiteral("--no-read"), bookmarks});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringLiteral("%1 added, 0 already present, %2 skipped\n").arg(links).arg(skipped));
    for (const SkippedEntry &entry : expected.value().skipped()) {
        EXPECT_TRUE(first.err.contains(QStringLiteral("brevora-cli: skipped ") + entry.describe()))
            << first.err.toStdString();
    }
    const QStringList listed = run({QStringLiteral("list")}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(listed.size(), links);
    EXPECT_TRUE(listed.first().startsWith(expected.value().links().first().article.url + QLatin1Char('\t')));

    // The second import names the format explicitly; every link is already present and the same
    // entries are skipped.
    const CliRun again =
        run({QStringLiteral("import"), QStringLiteral("--format"), QStringLiteral("netscape"), bookmarks});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, QStringLiteral("0 added, %1 already present, %2 skipped\n").arg(links).arg(skipped));

    const CliRun urls = run(
        {QStringLiteral("import"), QStringLiteral("--no-read"), exchangeData + QStringLiteral("/urls.txt")});
    EXPECT_EQ(urls.exitCode, 0) << urls.err.toStdString();

    // A truncated file and a missing one must each fail with exit code 1, name the file, print
    // nothing on standard output and leave the list unchanged.
    for (const QString &broken : {exchangeData + QStringLiteral("/library-truncated.json"),
                                  exchangeData + QStringLiteral("/no-such-file.html")}) {
        SCOPED_TRACE(broken.toStdString());
        const QString before = run({QStringLiteral("list")}).out;
        const CliRun failed = run({QStringLiteral("import"), QStringLiteral("--no-read"), broken});
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.out.isEmpty()) << failed.out.toStdString();
        EXPECT_TRUE(failed.err.contains(QFileInfo(broken).fileName())) << failed.err.toStdString();
        EXPECT_EQ(run({QStringLiteral("list")}).out, before);
    }
}

// Brevora's own export read into an empty library and exported again is the same file, byte for byte; the
// other formats write what their readers expect.
TEST_F(BrevoraCli, ExportImportedIntoAnEmptyLibraryExportsTheSameBytes)
{
    // Three import formats fill the library before the JSON export.
    for (const QString &file : {QStringLiteral("library.json"), QStringLiteral("bookmarks.html"),
                                QStringLiteral("wallabag.json")}) {
        const CliRun imported = run(
            {QStringLiteral("import"), QStringLiteral("--no-read"), exchangeData + QLatin1Char('/') + file});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    }
    const CliRun exported =
        run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QByteArray first = exported.out.toUtf8();
    EXPECT_TRUE(first.contains(R"("isFavorite":true,"modifiedDate":"2024-05-06T07:08:09.123Z")"));

    // One list line per article, so the newline count is the number of articles.
    const int articles = int(run({QStringLiteral("list")}).out.count(QLatin1Char('\n')));
    QTemporaryDir folder;
    const QString firstFile = folder.filePath(QStringLiteral("first.json"));
    const CliRun toFile = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json"),
                               QStringLiteral("--output"), firstFile});
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err.toStdString();
    QFile written(firstFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // --output must write the same bytes that standard output gave.
    EXPECT_EQ(written.readAll(), first);

    {
        // Inside this block the import must add every article as new and none as present, and the
        // export must match the first one byte for byte.
        const TempXdg emptyLibrary;
        const CliRun imported = run({QStringLiteral("import"), QStringLiteral("--no-read"), firstFile});
        ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
        EXPECT_EQ(imported.out, QStringLiteral("%1 added, 0 already present, 0 skipped\n").arg(articles));
        const CliRun again =
            run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json")});
        ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
        EXPECT_EQ(again.out.toUtf8(), first);
    }

    const CliRun csv = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv")});
    // The CSV export starts with its header row ended by CRLF.
    EXPECT_TRUE(csv.out.startsWith(QStringLiteral("url,title,category,tags,added,favourite,summary\r\n")));
    const CliRun html = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("html")});
    // One bookmark entry per article in the HTML export.
    EXPECT_EQ(html.out.count(QStringLiteral("<DT><A HREF=")), articles);
    const QString notes = folder.filePath(QStringLiteral("notes"));
    const CliRun markdown = run({QStringLiteral("export"), QStringLiteral("--format"),
                                 QStringLiteral("markdown"), QStringLiteral("--output"), notes});
    EXPECT_EQ(markdown.exitCode, 0) << markdown.err.toStdString();
    EXPECT_EQ(markdown.out, QStringLiteral("%1 articles exported to %2\n").arg(articles).arg(notes));
    // The Markdown export writes one file per article into the given folder.
    EXPECT_EQ(QDir(notes).entryList(QDir::Files).size(), articles);

    // An output that cannot be written leaves nothing behind and says why.
    const CliRun refused =
        run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv"),
             QStringLiteral("--output"), folder.filePath(QStringLiteral("missing/out.csv"))});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("missing/out.csv"))) << refused.err.toStdString();
}
