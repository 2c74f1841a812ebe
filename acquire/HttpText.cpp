#include "acquire/HttpText.h"

#include "base/NetworkAccess.h"

#include <QStringDecoder>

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

QCoro::Task<Result<QString, HttpFailure>> fetchText(QNetworkRequest request, qsizetype maxBytes,
                                                    std::optional<QByteArray> postBody)
{
    QNetworkAccessManager &manager = platform::networkAccessManager();
    HttpResult fetched = HttpFailure{};
    if (postBody) {
        fetched = co_await HttpFetch::post(manager, std::move(request), *postBody, maxBytes);
    } else {
        fetched = co_await HttpFetch::get(manager, std::move(request), maxBytes);
    }
    if (!fetched) {
        co_return fetched.error();
    }
    co_return decodeBody(fetched.value().body, fetched.value().header("Content-Type"));
}

} // namespace brevora
