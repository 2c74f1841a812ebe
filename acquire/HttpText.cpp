#include "acquire/HttpText.h"

#include "platform/NetworkAccess.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>

#include <memory>

namespace brevora {

QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    for (const QByteArray &parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("charset=")) {
            QByteArray charset = trimmed.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) {
                charset = charset.mid(1, charset.size() - 2);
            }
            QStringDecoder decoder(charset.constData());
            if (decoder.isValid()) {
                return decoder.decode(body);
            }
        }
    }
    return QString::fromUtf8(body);
}

QCoro::Task<std::optional<QString>> fetchText(QNetworkRequest request, std::optional<QByteArray> postBody)
{
    if (!request.url().isValid()) {
        co_return std::nullopt;
    }
    QNetworkAccessManager &manager = platform::networkAccessManager();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        postBody ? manager.post(request, *postBody) : manager.get(request),
        [](QNetworkReply *r) { r->deleteLater(); });
    co_await reply.get();
    if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        co_return std::nullopt;
    }
    co_return decodeBody(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
}

} // namespace brevora
