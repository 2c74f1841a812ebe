#pragma once

#include "base/Result.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace brevora {

// Posts "apiKeyUpdatedNotification" after every save of the key.
class APIKeyNotifier : public QObject
{
    Q_OBJECT

public:
    static APIKeyNotifier &instance();

signals:
    void apiKeyUpdatedNotification();
};

// Reads and writes the service key in the desktop keyring (Secret Service through QtKeychain),
// service = the app id, account "openai_apikey". The key never lands in a file.
class APIKeyManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString apiKey READ apiKey NOTIFY apiKeyChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)

public:
    static inline const QString account = QStringLiteral("openai_apikey");

    // The shared instance; its first use starts reading the stored key.
    static APIKeyManager &instance();

    QString apiKey() const { return m_apiKey; }
    bool isLoaded() const { return m_loaded; }
    // Why the keyring could not be read (no Secret Service, a locked keyring, ...); none when the key
    // was read or none is stored. Known once loaded.
    std::optional<Error> loadFailure() const { return m_loadFailure; }
    // Completes once the stored key has been read (at once when it already has).
    QCoro::Task<> whenLoaded();

    // Stores the key, replacing any stored one; apiKey holds it even when the keyring write fails.
    // Answers whether the keyring write succeeded.
    QCoro::Task<bool> saveAPIKey(QString newKey);
    // Whether the keyring takes a new item now, tried with a scratch item that is removed again; the
    // error says why not. Lets a caller find out before it sends a key anywhere.
    static QCoro::Task<Status<>> checkKeyringWritable();
    QString maskedAPIKey() const;
    static QString maskedAPIKey(const QString &key);

signals:
    void apiKeyChanged();
    void loadedChanged();

private:
    APIKeyManager();
    QCoro::Task<> load();

    QString m_apiKey;
    bool m_loaded = false;
    std::optional<Error> m_loadFailure;
};

// The key the language-model services put into their requests; follows later saves in the same run.
class APIKeyStore : public QObject
{
    Q_OBJECT

public:
    static APIKeyStore &instance();

    QString openAIAPIKey() const { return m_openAIAPIKey; }
    // The key once the stored one has been read; services await this when they make their client.
    QCoro::Task<QString> currentKey();

private:
    APIKeyStore();

    QString m_openAIAPIKey;
};

} // namespace brevora
