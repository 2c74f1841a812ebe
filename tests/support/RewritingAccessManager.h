#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QUrl>

namespace brevora::test {

// Sends requests for fixed outside hosts (the video site, say) to a local test server instead,
// keeping path and query; the original host travels in the Host header.
class RewritingAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit RewritingAccessManager(QObject *parent = nullptr) : QNetworkAccessManager(parent) {}

    void mapHost(const QString &host, const QUrl &target) { m_targets.insert(host.toLower(), target); }
    // Requests to hosts that are neither mapped nor loopback fail at once instead of waiting on DNS.
    void setRefuseUnmapped(bool refuse) { m_refuseUnmapped = refuse; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    QHash<QString, QUrl> m_targets;
    bool m_refuseUnmapped = true;
};

// Installs a factory so every access manager the program makes rewrites the given hosts to target and
// refuses every other host but loopback.
void mapOutsideHostsTo(const QStringList &hosts, const QUrl &target);
// Back to no host mapped: requests reach loopback servers only. Every test process starts so (test_main),
// so no test ever reaches a host outside this machine, mapped or not.
void resetNetworkAccess();

} // namespace brevora::test
