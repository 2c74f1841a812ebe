#pragma once

#include "base/HttpFetch.h"

#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <QString>

#include <optional>

namespace brevora {

// Sends a GET (or, with a body, a POST) through the program's access manager and answers the body
// decoded in the character set the response declares (UTF-8 when it declares none), whatever the
// status. Fails when no whole answer came or the body is larger than maxBytes.
QCoro::Task<Result<QString, HttpFailure>> fetchText(QNetworkRequest request, qsizetype maxBytes,
                                                    std::optional<QByteArray> postBody = std::nullopt);

// The text of a body in the character set its Content-Type declares.
QString decodeBody(const QByteArray &body, const QByteArray &contentType);

} // namespace brevora
