#include "settings/APIKeyManager.h"
#include "settings/APIKeyFormat.h"
#include "settings/APIKeyStore.h"
#include "tests/llm/WaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>

using brevora::APIKeyFormat;
using brevora::APIKeyManager;
using brevora::APIKeyStore;

QT_BEGIN_NAMESPACE
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Some tests run this executable again as a new process: the key must come from the keyring,
// not from this process's memory. The variable tells the child which part it plays.
const char roleVariable[] = "BREVORA_KEY_TEST_ROLE";
const QString savedKey = QStringLiteral("sk-test-0123456789");

struct ChildRun
{
    int exitCode;
    QString output;
};

ChildRun runChild(const QString &role, const QString &testName, const QProcessEnvironment &base)
{
    QProcess child;
    QProcessEnvironment environment = base;
    environment.insert(QString::fromLatin1(roleVariable), role);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=KeyInANewProcess.") + testName});
    if (!child.waitForFinished(120'000)) {
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromUtf8(child.readAll());
    const bool ran = output.contains(QStringLiteral("[       OK ] KeyInANewProcess.") + testName);
    return {child.exitStatus() == QProcess::NormalExit && ran ? child.exitCode() : -1, output};
}

bool playing(const char *role)
{
    return qEnvironmentVariable(roleVariable) == QLatin1String(role);
}

int keyringItemCount(const QString &account = QStringLiteral("openai_apikey"))
{
    QProcess search;
    search.setProcessChannelMode(QProcess::MergedChannels);
    search.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("user"), account});
    search.waitForFinished(30'000);
    int items = 0;
    for (const QByteArray &line : search.readAll().split('\n')) {
        items += line.startsWith("[/") ? 1 : 0;
    }
    return items;
}

QByteArray keyringSecret()
{
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("lookup"), QStringLiteral("user"), QStringLiteral("openai_apikey")});
    lookup.waitForFinished(30'000);
    return lookup.readAllStandardOutput();
}

} // namespace

TEST(MaskedAPIKey, ShowsFourCharactersAtEachEndOfKeysLongerThanNine)
{
    const struct
    {
        const char *key;
        const char *masked;
    } cases[] = {
        {"abcdefghij", "abcd**ghij"},
        {"abcdefghi", ""},
        {"", ""},
        {"sk-proj-0123456789ABCDEF", "sk-p****************CDEF"},
        // Characters, not code units: an emoji outside the BMP counts once and is never split.
        {"\xf0\x9f\x94\x91"
         "bcdefghi\xf0\x9f\x94\x91",
         "\xf0\x9f\x94\x91"
         "bcd**ghi\xf0\x9f\x94\x91"},
        {"\xf0\x9f\x94\x91"
         "bcdefgh\xf0\x9f\x94\x91",
         ""},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(APIKeyManager::maskedAPIKey(QString::fromUtf8(testCase.key)),
                  QString::fromUtf8(testCase.masked))
            << testCase.key;
    }
}

TEST(APIKeyFormat, TrimsStrayEndsAndRefusesControlCharactersInside)
{
    const struct
    {
        const char16_t *typed;
        const char16_t *key;      // empty: refused
        const char *refusal = ""; // part of the refusal's text
    } cases[] = {
        {u"sk-abc123", u"sk-abc123"},
        {u"  sk-abc123\t", u"sk-abc123"},
        {u"\r\nsk-abc123\r\n", u"sk-abc123"},
        {u"\u00a0\u200bsk-abc123\ufeff ", u"sk-abc123"},
        {u"sk-abc 123", u"sk-abc 123"},
        {u"sk-abc\r\nX-Injected: 1", u"", "control character"},
        {u"sk-abc\n123", u"", "control character"},
        {u"sk-abc\r123", u"", "control character"},
        {u"sk-abc\t123", u"", "control character"},
        {u"sk-abc\x1b[2J", u"", "control character"},
        {u"sk-abc\x7f", u"", "control character"},
        {u"sk-abc\u0085123", u"", "control character"},
        {u"sk-abc\u2028123", u"", "control character"},
        {u"", u"", "No API key"},
        {u" \t\r\n", u"", "No API key"},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toUtf8().toPercentEncoding().toStdString());
        const brevora::Result<QString> key = APIKeyFormat::fromTyped(typed);
        const QString expected = QString::fromUtf16(c.key);
        if (!expected.isEmpty()) {
            ASSERT_TRUE(key.ok()) << key.error().description.toStdString();
            EXPECT_EQ(key.value(), expected);
            EXPECT_TRUE(APIKeyFormat::isSendable(key.value()));
        } else {
            ASSERT_FALSE(key.ok()) << key.value().toStdString();
            EXPECT_TRUE(key.error().description.contains(QLatin1String(c.refusal)))
                << key.error().description.toStdString();
        }
    }
    // A NUL inside counts as well (it cannot be written in the table's literals).
    EXPECT_FALSE(APIKeyFormat::fromTyped(QStringLiteral("sk-a") + QChar(0) + QStringLiteral("b")).ok());
}

// One test walks the key's life in order, as a program's key holders see it.
TEST(APIKeyManager, SavesToTheKeyringWhichANewProcessReads)
{
    if (!qEnvironmentVariableIsEmpty(roleVariable)) {
        GTEST_SKIP() << "runs in the parent process only";
    }
    APIKeyManager manager;
    APIKeyStore keyStore(manager);
    QCoro::waitFor(manager.whenLoaded());
    EXPECT_TRUE(manager.apiKey().isEmpty());
    EXPECT_FALSE(manager.loadFailure().has_value()) << "no item is not a failure";
    EXPECT_EQ(QCoro::waitFor(keyStore.currentKey()), QString());

    // The write check leaves nothing behind.
    const brevora::Status<> writable = brevora::test::waitForValue(APIKeyManager::checkKeyringWritable());
    EXPECT_TRUE(writable.ok()) << writable.error().description.toStdString();
    EXPECT_EQ(keyringItemCount(QStringLiteral("openai_apikey.write-check")), 0);

    QSignalSpy notifications(&manager, &APIKeyManager::apiKeyUpdatedNotification);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(QCoro::waitFor(manager.saveAPIKey(savedKey)));
    EXPECT_TRUE(QCoro::waitFor(manager.saveAPIKey(savedKey)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "success = true\nsuccess = true\n");
    EXPECT_EQ(notifications.size(), 2);
    EXPECT_EQ(manager.apiKey(), savedKey);
    EXPECT_EQ(keyStore.openAIAPIKey(), savedKey);
    EXPECT_EQ(manager.maskedAPIKey(), QStringLiteral("sk-t**********6789"));

    // One item, holding the key's own bytes.
    EXPECT_EQ(keyringItemCount(), 1);
    EXPECT_EQ(keyringSecret(), savedKey.toUtf8());

    const ChildRun reader = runChild(QStringLiteral("reader"), QStringLiteral("ReadsTheStoredKey"),
                                     QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(reader.exitCode, 0) << reader.output.toStdString();
}

TEST(APIKeyManager, WithoutASecretServiceTheKeyLastsOnlyForTheRun)
{
    if (!qEnvironmentVariableIsEmpty(roleVariable)) {
        GTEST_SKIP() << "runs in the parent process only";
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/bus"));
    const ChildRun child =
        runChild(QStringLiteral("no-service"), QStringLiteral("SaveFailsButTheKeyIsHeld"), environment);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains(QStringLiteral("success = false\n"))) << child.output.toStdString();
    EXPECT_FALSE(child.output.contains(QStringLiteral("success = true"))) << child.output.toStdString();
}

TEST(KeyInANewProcess, ReadsTheStoredKey)
{
    if (!playing("reader")) {
        GTEST_SKIP() << "started by SavesToTheKeyringWhichANewProcessReads";
    }
    APIKeyManager manager;
    APIKeyStore keyStore(manager);
    QCoro::waitFor(manager.whenLoaded());
    EXPECT_EQ(manager.apiKey(), savedKey);
    EXPECT_EQ(QCoro::waitFor(keyStore.currentKey()), savedKey);
}

TEST(KeyInANewProcess, SaveFailsButTheKeyIsHeld)
{
    if (!playing("no-service")) {
        GTEST_SKIP() << "started by WithoutASecretServiceTheKeyLastsOnlyForTheRun";
    }
    APIKeyManager manager;
    APIKeyStore keyStore(manager);
    QCoro::waitFor(manager.whenLoaded());
    EXPECT_EQ(manager.apiKey(), QString());
    // Said as such, not taken for "no key stored".
    ASSERT_TRUE(manager.loadFailure().has_value());
    EXPECT_TRUE(
        manager.loadFailure()->description.startsWith(QStringLiteral("the keyring could not be reached: ")))
        << manager.loadFailure()->description.toStdString();
    const brevora::Status<> writable = brevora::test::waitForValue(APIKeyManager::checkKeyringWritable());
    ASSERT_FALSE(writable.ok());
    EXPECT_TRUE(writable.error().description.startsWith(QStringLiteral("the keyring could not be reached: ")))
        << writable.error().description.toStdString();

    QSignalSpy notifications(&manager, &APIKeyManager::apiKeyUpdatedNotification);
    EXPECT_FALSE(QCoro::waitFor(manager.saveAPIKey(QStringLiteral("sk-unsaved-key-42"))));
    EXPECT_EQ(notifications.size(), 1);
    EXPECT_EQ(manager.apiKey(), QStringLiteral("sk-unsaved-key-42"));
    EXPECT_EQ(keyStore.openAIAPIKey(), QStringLiteral("sk-unsaved-key-42"));
}
