// Two machines sharing one library through two real Syncthing instances on 127.0.0.1, each beside a
// brevora-cli with its own folders whose sync folder is that instance's shared folder.
#include "library/SqliteConnection.h"
#include "settings/APIKeyManager.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroProcess>
#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <map>

namespace brevora::test {
namespace {

using namespace std::chrono_literals;

// The folder id used in both engines' configuration and in scan requests.
const QString folderId = QStringLiteral("brevora");

struct CliRun
{
    // Stays -1 when the process did not exit normally.
    int exitCode = -1;
    QString out;
    QString err;
};

quint16 freePort()
{
    // Listening on port 0 lets the system choose a free port. The probe closes when it goes out of
    // scope, leaving the port for an engine to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// One machine: a Syncthing instance and the folders of the Brevora beside it.
struct Peer
{
    QString name;
    QString root;
    // Read from the engine in SetUp, and needed by both peers' configurations.
    QString deviceId;
    // listenPort carries traffic between the engines. guiPort serves the REST calls.
    quint16 listenPort = 0;
    quint16 guiPort = 0;
    // Sent as X-API-Key on every REST call, and written into the engine's configuration.
    QString apiKey;
    std::unique_ptr<QProcess> engine;

    QString home() const { return root + QStringLiteral("/syncthing"); }
    QString syncFolder() const { return root + QStringLiteral("/Sync"); }
    // Lies under root/data because cli sets XDG_DATA_HOME to that folder.
    QString library() const { return root + QStringLiteral("/data/Brevora/db.sqlite3"); }
    // The change logs inside this peer's sync folder.
    QString changes() const { return syncFolder() + QStringLiteral("/org.brevora.Brevora/changes"); }
};

// Lets the peers be named in their member initializers.
Peer named(const QString &name)
{
    Peer peer;
    peer.name = name;
    return peer;
}

class SyncthingTwoMachines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips the test when no engine executable is on the PATH.
        if (QStandardPaths::findExecutable(QStringLiteral("syncthing")).isEmpty()) {
            GTEST_SKIP() << "syncthing is not installed (scripts/setup installs it): the two-machine test "
                            "cannot run";
        }
        // The read of a re-added link needs a key; the page it loads has no article, so no model is asked.
        APIKeyManager keys;
        // The key is saved before any CLI run so that re-adding a link in step 3 can start a read.
        ASSERT_TRUE(QCoro::waitFor(keys.saveAPIKey(QStringLiteral("sk-sync-test-4b7e1d9a"))));
        // The page served at /readd has a title and an empty body.
        pages.route(QStringLiteral("/readd"),
                    HttpResponse::html("<html><head><title>Again</title></head><body></body></html>"));
        for (Peer *peer : {&a, &b}) {
            peer->root = m_dir.path() + u'/' + peer->name;
            QDir().mkpath(peer->syncFolder());
            // Each peer gets two separate free ports.
            peer->listenPort = freePort();
            peer->guiPort = freePort();
            peer->apiKey = QStringLiteral("key-") + peer->name + QStringLiteral("-7c1f0e");
            // Generates the engine's keys and a first configuration in home(), with no default
            // folder. writeConfig later replaces that configuration.
            ASSERT_EQ(runEngineTool({QStringLiteral("generate"), QStringLiteral("--home=") + peer->home(),
                                     QStringLiteral("--no-default-folder")}),
                      0);
            // The engine prints its device id, read here from standard output.
            QProcess id;
            id.start(QStringLiteral("syncthing"),
                     {QStringLiteral("serve"), QStringLiteral("--home=") + peer->home(),
                      QStringLiteral("--device-id")});
            ASSERT_TRUE(id.waitForFinished(30'000));
            peer->deviceId = QString::fromUtf8(id.readAllStandardOutput()).trimmed();
            ASSERT_FALSE(peer->deviceId.isEmpty());
            // root/config matches the XDG_CONFIG_HOME that cli sets, so the CLI reads these
            // preferences.
            QSettings preferences(peer->root + QStringLiteral("/config/Brevora/Brevora.conf"),
                                  QSettings::IniFormat);
            preferences.setValue(QStringLiteral("syncFolder"), peer->syncFolder());
            // Points the model base URL at the local page server.
            preferences.setValue(QStringLiteral("openAIBaseURL"), pages.url().toString());
            preferences.sync();
        }
        // A second loop, because writeConfig needs both device ids and the first loop is what
        // produces them.
        for (Peer *peer : {&a, &b}) {
            writeConfig(*peer, peer == &a ? b : a);
            peer->engine = std::make_unique<QProcess>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Turns off the default folder and automatic upgrades for each instance.
            environment.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
            environment.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
            peer->engine->setProcessEnvironment(environment);
            peer->engine->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Engine output goes to a log file in the peer's root. Errors are forwarded to the
            // test's own stderr.
            peer->engine->setStandardOutputFile(peer->root + QStringLiteral("/syncthing.log"));
            peer->engine->start(QStringLiteral("syncthing"),
                                {QStringLiteral("serve"), QStringLiteral("--no-browser"),
                                 QStringLiteral("--no-restart"), QStringLiteral("--home=") + peer->home()});
            ASSERT_TRUE(peer->engine->waitForStarted());
        }
        // Waits up to 60 s until each instance reports a connection to the other.
        waitUntil(60s, "both instances connected", [this] { return connected(a, b) && connected(b, a); });
    }

    void TearDown() override
    {
        // Asks each running engine to shut down. If it has not finished within 10 s, it is killed.
        for (Peer *peer : {&a, &b}) {
            if (peer->engine && peer->engine->state() != QProcess::NotRunning) {
                std::ignore = rest(*peer, "POST", QStringLiteral("/rest/system/shutdown"));
                if (!peer->engine->waitForFinished(10'000)) {
                    peer->engine->kill();
                    peer->engine->waitForFinished();
                }
            }
        }
    }

    static int runEngineTool(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("syncthing"), arguments);
        // Returns the tool's exit code, or -1 if it crashes or runs past 60 s.
        return tool.waitForFinished(60'000) && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode()
                                                                                         : -1;
    }

    static void writeConfig(const Peer &peer, const Peer &other)
    {
        // One device entry with a fixed loopback address. The multi-argument arg fills %1 and %2,
        // and the next arg fills %3 with the port.
        const auto device = [](const Peer &p) {
            return QStringLiteral(
                       "<device id=\"%1\" name=\"%2\" compression=\"metadata\" introducer=\"false\" "
                       "skipIntroductionRemovals=\"false\" introducedBy=\"\"><address>tcp://127.0.0.1:%3"
                       "</address><paused>false</paused><autoAcceptFolders>false</autoAcceptFolders>"
                       "</device>")
                .arg(p.deviceId, p.name)
                .arg(p.listenPort);
        };
        // Replaces the whole generated configuration. The one folder is shared by both devices,
        // rescanned every 10 s and watched with a 1 s delay. Global and local discovery, relays
        // and NAT are off, so the peers reach each other only at the loopback addresses given. The
        // REST interface runs without TLS, on the GUI port, with the peer's key. The six-argument
        // arg fills %1 to %6, and the single-argument arg calls fill %7, %8 and %9 in turn.
        const QString config =
            QStringLiteral(
                "<configuration version=\"36\">\n"
                "<folder id=\"%1\" label=\"%1\" path=\"%2\" type=\"sendreceive\" rescanIntervalS=\"10\" "
                "fsWatcherEnabled=\"true\" fsWatcherDelayS=\"1\" ignorePerms=\"false\" "
                "autoNormalize=\"true\">"
                "<filesystemType>basic</filesystemType><device id=\"%3\" introducedBy=\"\"></device>"
                "<device id=\"%4\" introducedBy=\"\"></device><minDiskFree unit=\"%\">1</minDiskFree>"
                "<versioning><cleanupIntervalS>3600</cleanupIntervalS></versioning>"
                "<maxConflicts>10</maxConflicts></folder>\n"
                "%5\n%6\n"
                "<gui enabled=\"true\" tls=\"false\" debugging=\"false\"><address>127.0.0.1:%7</address>"
                "<apikey>%8</apikey><theme>default</theme></gui>\n"
                "<options><listenAddress>tcp://127.0.0.1:%9</listenAddress>"
                "<globalAnnounceEnabled>false</globalAnnounceEnabled>"
                "<localAnnounceEnabled>false</localAnnounceEnabled><relaysEnabled>false</relaysEnabled>"
                "<natEnabled>false</natEnabled><crashReportingEnabled>false</crashReportingEnabled>"
                "<startBrowser>false</startBrowser><urAccepted>-1</urAccepted>"
                "<autoUpgradeIntervalH>0</autoUpgradeIntervalH></options>\n"
                "</configuration>\n")
                .arg(folderId, peer.syncFolder(), peer.deviceId, other.deviceId, device(peer), device(other))
                .arg(peer.guiPort)
                .arg(peer.apiKey)
                .arg(peer.listenPort);
        QFile file(peer.home() + QStringLiteral("/config.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(config.toUtf8());
    }

    // The answer of a REST call; empty when the instance does not answer.
    QByteArray rest(const Peer &peer, const char *method, const QString &pathAndQuery)
    {
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(peer.guiPort).arg(pathAndQuery)));
        request.setRawHeader("X-API-Key", peer.apiKey.toUtf8());
        request.setTransferTimeout(30'000);
        // Sends any HTTP verb and blocks on the reply with QCoro::waitFor, with a 30 s transfer
        // timeout.
        QNetworkReply *reply = m_network.sendCustomRequest(request, method);
        QCoro::waitFor(qCoro(reply).waitForFinished());
        // The reply is freed later by the event loop, so reading it below is still allowed.
        reply->deleteLater();
        return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    }

    bool connected(const Peer &peer, const Peer &other)
    {
        // An empty or unparsable answer gives an empty object, and a missing device gives false.
        // So an instance that is down reads as not connected.
        const QJsonObject connections =
            QJsonDocument::fromJson(rest(peer, "GET", QStringLiteral("/rest/system/connections")))
                .object()
                .value(QStringLiteral("connections"))
                .toObject();
        return connections.value(other.deviceId).toObject().value(QStringLiteral("connected")).toBool();
    }

    // Polls done every 200 ms and runs a short event loop between checks, so replies and process
    // signals are handled while waiting. The failing ASSERT returns from this helper only.
    void waitUntil(std::chrono::seconds limit, const char *what, const std::function<bool()> &done)
    {
        QDeadlineTimer deadline(limit);
        while (!done()) {
            ASSERT_FALSE(deadline.hasExpired()) << "gave up waiting: " << what;
            QEventLoop pause;
            QTimer::singleShot(200ms, &pause, &QEventLoop::quit);
            pause.exec();
        }
    }

    CliRun cli(const Peer &peer, const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points all three XDG folders into the peer's root, so each run uses that peer's
        // preferences, library and cache.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), peer.root + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), peer.root + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), peer.root + QStringLiteral("/cache"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(BREVORA_CLI), arguments);
        // Closes stdin so the CLI reads end-of-file if it asks for input.
        process.closeWriteChannel();
        // Waits up to three minutes. An abnormal exit is reported as exit code -1.
        QCoro::waitFor(qCoro(process).waitForFinished(std::chrono::minutes(3)));
        return CliRun{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                      QString::fromUtf8(process.readAllStandardOutput()),
                      QString::fromUtf8(process.readAllStandardError())};
    }

    // Adds the links without reading them, as one import.
    void addLinks(const Peer &peer, const QStringList &links)
    {
        // Overwrites links.txt on each call. The links are written one per line, with a final
        // newline.
        QFile file(peer.root + QStringLiteral("/links.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(links.join(QLatin1Char('\n')).toUtf8() + '\n');
        file.close();
        const CliRun added =
            cli(peer, {QStringLiteral("import"), QStringLiteral("--no-read"), file.fileName()});
        ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    }

    // Each file of the sync folder but the engine's own, with a digest of its content.
    static std::map<QString, QByteArray> files(const Peer &peer)
    {
        std::map<QString, QByteArray> found;
        // Hidden files are included. Paths are relative, so the two peers' maps can be compared.
        for (QDirIterator it(peer.syncFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            const QString relative = QDir(peer.syncFolder()).relativeFilePath(path);
            // Drops the engine's own files by their name patterns, so only the app's files are
            // compared.
            if (relative.startsWith(QLatin1String(".st")) ||
                relative.contains(QLatin1String(".syncthing.")) ||
                relative.contains(QLatin1String("~syncthing~"))) {
                continue;
            }
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                // Only the SHA-1 digest is kept. A file that cannot be opened is left out of the
                // map.
                found.emplace(relative, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
            }
        }
        return found;
    }

    // Lets the engines carry every change file across and each machine merge, until nothing moves.
    void settle()
    {
        // At most six rounds. Each round asks both engines to rescan, waits up to 90 s until both
        // folders match, and runs sync on each machine. A pass can write new change files, which
        // then have to travel again. The loop ends once a round leaves both folders exactly as
        // they were.
        for (int round = 0; round < 6; ++round) {
            for (const Peer *peer : {&a, &b}) {
                std::ignore = rest(*peer, "POST", QStringLiteral("/rest/db/scan?folder=") + folderId);
            }
            waitUntil(90s, "both sync folders equal", [this] { return files(a) == files(b); });
            const auto before = files(a);
            for (const Peer *peer : {&a, &b}) {
                const CliRun synced = cli(*peer, {QStringLiteral("sync")});
                ASSERT_EQ(synced.exitCode, 0) << synced.err.toStdString();
            }
            if (files(a) == before && files(b) == before) {
                return;
            }
        }
        // Reached only when six rounds still changed files.
        FAIL() << "the machines kept writing changes";
    }

    // The library as the list shows it, by address (each machine keeps its own order of arrival).
    QJsonArray listed(const Peer &peer)
    {
        const CliRun list = cli(peer, {QStringLiteral("list"), QStringLiteral("--json")});
        EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
        QJsonArray articles = QJsonDocument::fromJson(list.out.toUtf8()).array();
        // Sorted by url, because each machine keeps its own order of arrival.
        QList<QJsonValue> sorted(articles.begin(), articles.end());
        std::sort(sorted.begin(), sorted.end(), [](const QJsonValue &x, const QJsonValue &y) {
            return x.toObject().value(QStringLiteral("url")).toString() <
                   y.toObject().value(QStringLiteral("url")).toString();
        });
        // Rebuilds the array from the sorted values through a variant list.
        return QJsonArray::fromVariantList([&] {
            QVariantList values;
            for (const QJsonValue &value : sorted) {
                values.append(value.toVariant());
            }
            return values;
        }());
    }

    // Both libraries hold the same articles and are sound files; the articles, by address.
    std::map<QString, QJsonObject> expectEqualLibraries()
    {
        const QJsonArray onA = listed(a);
        EXPECT_EQ(onA, listed(b));
        for (const Peer *peer : {&a, &b}) {
            Result<std::shared_ptr<SqliteConnection>> db = SqliteConnection::open(peer->library());
            EXPECT_TRUE(db);
            if (db) {
                Result<SqliteStatement> check = db.value()->prepare(QStringLiteral("PRAGMA integrity_check"));
                EXPECT_TRUE(check && check.value().step().valueOr(false));
                EXPECT_EQ(check.value().text(0), u"ok"_qs) << peer->name.toStdString();
            }
        }
        std::map<QString, QJsonObject> byUrl;
        // Keyed by url, so steps can look up single articles.
        for (const QJsonValue &article : onA) {
            byUrl.emplace(article.toObject().value(QStringLiteral("url")).toString(), article.toObject());
        }
        return byUrl;
    }

    void pause(bool paused)
    {
        // Each side pauses or resumes the other's device. Pausing returns at once. Resuming waits
        // up to 60 s for both connections to come back.
        const QString verb = paused ? QStringLiteral("pause") : QStringLiteral("resume");
        rest(a, "POST", QStringLiteral("/rest/system/%1?device=%2").arg(verb, b.deviceId));
        rest(b, "POST", QStringLiteral("/rest/system/%1?device=%2").arg(verb, a.deviceId));
        if (!paused) {
            waitUntil(60s, "both instances connected again",
                      [this] { return connected(a, b) && connected(b, a); });
        }
    }

    // An absolute address on the local page server.
    QString link(const QString &path) const { return pages.url(path).toString(); }

    QTemporaryDir m_dir;
    QNetworkAccessManager m_network;
    LocalHttpServer pages;
    Peer a = named(QStringLiteral("a"));
    Peer b = named(QStringLiteral("b"));
};

TEST_F(SyncthingTwoMachines, EveryChangeReachesBothWhateverTheOrderOfWritesAndSyncs)
{
    // 1. A adds 20 links; B sees them all.
    QStringList first;
    for (int i = 0; i < 20; ++i) {
        // Twenty addresses on the page server. Index 0 becomes /readd, which step 3 deletes and
        // adds again.
        first.append(link(QStringLiteral("/a/%1").arg(i)));
    }
    first.replace(0, link(QStringLiteral("/readd")));
    addLinks(a, first);
    settle();
    EXPECT_EQ(expectEqualLibraries().size(), 20u);

    // 2. B paused; each adds 10, A stars one of B's older articles and B re-files it.
    pause(true);
    QStringList onA;
    QStringList onB;
    for (int i = 0; i < 10; ++i) {
        onA.append(link(QStringLiteral("/a/more/%1").arg(i)));
        onB.append(link(QStringLiteral("/b/%1").arg(i)));
    }
    addLinks(a, onA);
    addLinks(b, onB);
    // Index 5 comes from step 1, so both machines already hold it.
    const QString older = first.at(5);
    EXPECT_EQ(cli(a, {QStringLiteral("favorite"), older}).exitCode, 0);
    EXPECT_EQ(cli(b, {QStringLiteral("move"), older, QStringLiteral("Health")}).exitCode, 0);
    pause(false);
    settle();
    std::map<QString, QJsonObject> both = expectEqualLibraries();
    // 20 from step 1, plus 10 from each machine, makes 40.
    EXPECT_EQ(both.size(), 40u);
    EXPECT_TRUE(both[older].value(QStringLiteral("isFavorite")).toBool());
    EXPECT_EQ(both[older].value(QStringLiteral("category")).toString(), u"Health"_qs);

    // 3. A deletes while B, later, adds the same link again: live on both. Then B deletes and A does
    // nothing: deleted on both.
    const QString readded = first.at(0);
    pause(true);
    EXPECT_EQ(cli(a, {QStringLiteral("delete"), readded}).exitCode, 0);
    // The 20 ms pause puts B's add after A's delete in time.
    QThread::msleep(20);
    const CliRun added = cli(b, {QStringLiteral("add"), readded});
    // The page has no article to read, but the link is added before the read.
    EXPECT_TRUE(added.err.contains(QStringLiteral("the page could not be read"))) << added.err.toStdString();
    pause(false);
    settle();
    both = expectEqualLibraries();
    // The later add wins, so the link is live on both machines.
    EXPECT_EQ(both.count(readded), 1u);
    EXPECT_EQ(cli(b, {QStringLiteral("delete"), readded}).exitCode, 0);
    settle();
    both = expectEqualLibraries();
    EXPECT_EQ(both.count(readded), 0u);
    // 40 minus the deleted link leaves 39.
    EXPECT_EQ(both.size(), 39u);

    // 4. A hundred saves on each machine while the engines carry them: nothing lost, no conflict copy.
    for (int batch = 0; batch < 10; ++batch) {
        for (Peer *peer : {&a, &b}) {
            QStringList links;
            for (int i = 0; i < 10; ++i) {
                links.append(link(QStringLiteral("/busy/%1/%2/%3").arg(peer->name).arg(batch).arg(i)));
            }
            addLinks(*peer, links);
        }
    }
    settle();
    both = expectEqualLibraries();
    EXPECT_EQ(both.size(), 239u);
    for (const Peer *peer : {&a, &b}) {
        // No file in either sync folder may have "conflict" in its name.
        for (const auto &[name, digest] : files(*peer)) {
            EXPECT_FALSE(name.contains(QLatin1String("conflict"))) << name.toStdString();
        }
    }

    // 5. A change file cut short and one of garbage: skipped and named, the rest merged.
    const QString stranger = a.changes() + QStringLiteral("/00000000000000ff");
    QDir().mkpath(stranger);
    // One favorite-group record for first.at(7), whose machine field matches the folder name.
    const QByteArray good = QStringLiteral("{\"v\":1,\"u\":\"%1\",\"g\":\"favorite\",\"t\":4102444800000,"
                                           "\"m\":\"00000000000000ff\",\"f\":true}")
                                .arg(first.at(7))
                                .toUtf8();
    {
        QFile cut(stranger + QStringLiteral("/00000000000001.jsonl"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        cut.write(good + '\n' + good.left(30));
        QFile garbage(stranger + QStringLiteral("/00000000000002.jsonl"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, '\xff'));
    }
    // Only A rescans, because the files were written in A's folder.
    rest(a, "POST", QStringLiteral("/rest/db/scan?folder=") + folderId);
    waitUntil(90s, "the stranger's files on B", [this] { return files(a) == files(b); });
    // B's pass must still succeed, naming each bad file and line on stderr.
    const CliRun onBSync = cli(b, {QStringLiteral("sync")});
    EXPECT_EQ(onBSync.exitCode, 0);
    EXPECT_TRUE(onBSync.err.contains(QStringLiteral("00000000000001.jsonl, line 2")))
        << onBSync.err.toStdString();
    EXPECT_TRUE(onBSync.err.contains(QStringLiteral("00000000000002.jsonl, line 1")))
        << onBSync.err.toStdString();
    // After settling, the valid first record of the cut file has starred first.at(7) on both
    // machines.
    settle();
    both = expectEqualLibraries();
    EXPECT_TRUE(both[first.at(7)].value(QStringLiteral("isFavorite")).toBool());
}

} // namespace
} // namespace brevora::test
