/*
 * Reroutes test requests: one to a mapped host goes to the target's scheme, host and port with
 * path and query kept, an http or https request to any other host but loopback is sent to port 1
 * on loopback instead, and the rest pass through unchanged. mapOutsideHostsTo registers a factory
 * that builds such a manager for the given hosts.
 */
#include "tests/support/RewritingAccessManager.h"

#include "base/NetworkAccess.h"

#include <QNetworkRequest>

namespace brevora::test {

QNetworkReply *RewritingAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                     QIODevice *outgoingData)
{
    const QUrl original = request.url();
    // Lowercased because mapHost stores its keys lowercased, so Video.Example finds a mapping made
    // for video.example.
    const QString host = original.host().toLower();
    const auto target = m_targets.constFind(host);
    if (target == m_targets.constEnd()) {
        const bool loopback = host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
                              host == QLatin1String("::1");
        if (m_refuseUnmapped && !loopback && original.scheme().startsWith(QLatin1String("http"))) {
            QNetworkRequest refused(request);
            refused.setUrl(QUrl(QStringLiteral("http://127.0.0.1:1/refused-outside-host")));
            return QNetworkAccessManager::createRequest(op, refused, outgoingData);
        }
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
    QUrl rewritten = original;
    rewritten.setScheme(target->scheme());
    rewritten.setHost(target->host());
    rewritten.setPort(target->port());
    QNetworkRequest changed(request);
    changed.setUrl(rewritten);
    changed.setRawHeader("X-Original-Host", original.host().toUtf8());
    return QNetworkAccessManager::createRequest(op, changed, outgoingData);
}

void mapOutsideHostsTo(const QStringList &hosts, const QUrl &target)
{
    platform::setNetworkAccessFactory([hosts, target] {
        auto manager = std::make_unique<RewritingAccessManager>();
        for (const QString &host : hosts) {
            manager->mapHost(host, target);
        }
        return std::unique_ptr<QNetworkAccessManager>(std::move(manager));
    });
}

void resetNetworkAccess()
{
    mapOutsideHostsTo({}, QUrl());
}

} // namespace brevora::test
