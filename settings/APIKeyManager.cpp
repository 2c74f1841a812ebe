#include "settings/APIKeyManager.h"

#include "base/ConsoleSink.h"
#include "platform/AppInfo.h"

#include <QCoro/QCoroSignal>
#include <QList>
#include <qt6keychain/keychain.h>
#include <QTextBoundaryFinder>

namespace brevora {

namespace {

const QString writeCheckAccount = QStringLiteral("openai_apikey.write-check");

Error keyringFailure(const QKeychain::Job &job)
{
    return Error{QStringLiteral("the keyring could not be reached: %1").arg(job.errorString())};
}

} // namespace

APIKeyNotifier &APIKeyNotifier::instance()
{
    static auto *shared = new APIKeyNotifier;
    return *shared;
}

APIKeyManager &APIKeyManager::instance()
{
    static auto *shared = new APIKeyManager;
    return *shared;
}

APIKeyManager::APIKeyManager()
{
    load();
}

QCoro::Task<> APIKeyManager::load()
{
    QKeychain::ReadPasswordJob job(appIdString());
    job.setAutoDelete(false);
    job.setKey(account);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (m_loaded) {
        co_return; // a save during the read already set the key
    }
    // A missing or unreadable item is the empty key.
    if (job.error() == QKeychain::NoError) {
        // A key stored with a stray space or line break around it would reach the service as it is.
        m_apiKey = job.textData().trimmed();
        emit apiKeyChanged();
    } else if (job.error() != QKeychain::EntryNotFound) {
        m_loadFailure = keyringFailure(job);
    }
    m_loaded = true;
    emit loadedChanged();
}

QCoro::Task<> APIKeyManager::whenLoaded()
{
    if (!m_loaded) {
        co_await qCoro(this, &APIKeyManager::loadedChanged);
    }
}

QCoro::Task<bool> APIKeyManager::saveAPIKey(QString newKey)
{
    m_apiKey = newKey;
    // A save wins over a read still under way.
    if (!m_loaded) {
        m_loaded = true;
        emit loadedChanged();
    }
    emit apiKeyChanged();

    QKeychain::WritePasswordJob job(appIdString());
    job.setAutoDelete(false);
    job.setKey(account);
    // Stored as text: the item's secret is the key's UTF-8 bytes themselves, not an encoding of them.
    job.setTextData(newKey);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    const bool success = job.error() == QKeychain::NoError;
    ConsoleSink::log(success ? QStringLiteral("success = true") : QStringLiteral("success = false"));
    emit APIKeyNotifier::instance().apiKeyUpdatedNotification();
    co_return success;
}

QCoro::Task<Status<>> APIKeyManager::checkKeyringWritable()
{
    QKeychain::WritePasswordJob write(appIdString());
    write.setAutoDelete(false);
    write.setKey(writeCheckAccount);
    write.setTextData(QStringLiteral("scratch"));
    write.start();
    co_await qCoro(&write, &QKeychain::Job::finished);
    if (write.error() != QKeychain::NoError) {
        co_return keyringFailure(write);
    }
    QKeychain::DeletePasswordJob remove(appIdString());
    remove.setAutoDelete(false);
    remove.setKey(writeCheckAccount);
    remove.start();
    co_await qCoro(&remove, &QKeychain::Job::finished);
    co_return Done{};
}

QString APIKeyManager::maskedAPIKey() const
{
    return maskedAPIKey(m_apiKey);
}

// Counted in user-perceived characters, so a character is never cut in half.
QString APIKeyManager::maskedAPIKey(const QString &key)
{
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, key);
    while (finder.toNextBoundary() != -1) {
        boundaries.append(finder.position());
    }
    const qsizetype n = boundaries.size();
    if (n <= 9) {
        return {};
    }
    const qsizetype headEnd = boundaries[3];
    const qsizetype tailStart = boundaries[n - 5];
    return key.left(headEnd) + QString(n - 8, QLatin1Char('*')) + key.mid(tailStart);
}

APIKeyStore &APIKeyStore::instance()
{
    static auto *shared = new APIKeyStore;
    return *shared;
}

APIKeyStore::APIKeyStore() : m_openAIAPIKey(APIKeyManager::instance().apiKey())
{
    // Users expect a key they have just entered to be used at once.
    connect(&APIKeyManager::instance(), &APIKeyManager::apiKeyChanged, this,
            [this] { m_openAIAPIKey = APIKeyManager::instance().apiKey(); });
}

QCoro::Task<QString> APIKeyStore::currentKey()
{
    co_await APIKeyManager::instance().whenLoaded();
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the member.
    const QString key = m_openAIAPIKey;
    co_return key;
}

} // namespace brevora
