#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace brevora {

class APIKeyManager;

// The key the language-model services put into their requests: the key of the manager it follows,
// later saves in the same run included. Main thread only.
class APIKeyStore : public QObject
{
    Q_OBJECT

public:
    // The manager must outlive this object.
    explicit APIKeyStore(APIKeyManager &manager, QObject *parent = nullptr);

    QString openAIAPIKey() const { return m_openAIAPIKey; }
    // The key once the stored one has been read; a read awaits this when it works out its endpoint.
    QCoro::Task<QString> currentKey();

private:
    APIKeyManager &m_manager;
    QString m_openAIAPIKey;
};

} // namespace brevora
