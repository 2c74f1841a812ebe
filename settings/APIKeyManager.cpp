#include "settings/APIKeyManager.h"

#include "base/ConsoleSink.h"
#include "platform/AppInfo.h"

#include <QCoro/QCoroSignal>
#include <QList>
#include <QPointer>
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

APIKeyManager::APIKeyManager(QObject *parent) : QObject(parent) {}

QCoro::Task<> APIKeyManager::load()
{
    QPointer<APIKeyManager> self(this);
    QKeychain::ReadPasswordJob job(appIdString());
    job.setAutoDelete(false);
    job.setKey(account);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    if (self == nullptr || m_loaded) {
        co_return; // gone, or a save during the read already set the key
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
    if (m_loaded) {
        co_return;
    }
    if (!m_loadStarted) {
        m_loadStarted = true;
        load();
    }
    if (!m_loaded) {
        co_await qCoro(this, &APIKeyManager::loadedChanged);
    }
}

QCoro::Task<bool> APIKeyManager::saveAPIKey(QString newKey)
{
    QPointer<APIKeyManager> self(this);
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
    if (self != nullptr) {
        emit apiKeyUpdatedNotification();
    }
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

} // namespace brevora
