#pragma once

#include "base/Result.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace brevora {

// Reads and writes the service key in the desktop keyring (Secret Service through QtKeychain),
// service = the app id, account "openai_apikey". The key never lands in a file. Main thread only.
class APIKeyManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString apiKey READ apiKey NOTIFY apiKeyChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)

public:
    static inline const QString account = QStringLiteral("openai_apikey");

    // Reads the stored key when it is first awaited (whenLoaded).
    explicit APIKeyManager(QObject *parent = nullptr);

    QString apiKey() const { return m_apiKey; }
    bool isLoaded() const { return m_loaded; }
    // Why the keyring could not be read (no Secret Service, a locked keyring, ...); none when the key
    // was read or none is stored. Known once loaded.
    std::optional<Error> loadFailure() const { return m_loadFailure; }
    // Completes once the stored key has been read (at once when it already has); the first call starts
    // the read.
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
    // Posted after every save of the key, whether the keyring took it or not.
    void apiKeyUpdatedNotification();

private:
    QCoro::Task<> load();

    QString m_apiKey;
    bool m_loadStarted = false;
    bool m_loaded = false;
    std::optional<Error> m_loadFailure;
};

} // namespace brevora
