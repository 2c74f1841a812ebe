#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <functional>

namespace brevora {

// What a server answered: any HTTP status, an error status too, with the whole body.
struct HttpAnswer
{
    int status = 0;
    QString reasonPhrase;
    QUrl finalUrl; // after the redirects the request allowed
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray body;

    bool succeeded() const { return status >= 200 && status < 300; }
    // The value of the first header with this name, compared without case; empty when there is none.
    QByteArray header(QByteArrayView name) const;
};

// Why a request gave no answer.
struct HttpFailure
{
    enum class Kind
    {
        invalidAddress, // not an absolute address
        noAnswer,       // the transfer failed: no connection, a refused certificate, a cut-off body...
        timedOut,       // the server stayed silent longer than the request's transfer time-out
        tooLarge,       // the body is larger than the limit the caller set
    };

    Kind kind = Kind::noAnswer;
    QString description;
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
};

using HttpResult = Result<HttpAnswer, HttpFailure>;

// Every download of the program goes through here: one request, its body read while it arrives and
// cut off (the request aborted) as soon as it grows past the caller's byte limit, a declared
// Content-Length past the limit refused before any body is read, and every failure described in words.
// The request keeps the caller's settings (time-out, redirect policy, headers).
class HttpFetch
{
public:
    static QCoro::Task<HttpResult> get(QNetworkAccessManager &manager, QNetworkRequest request,
                                       qsizetype maxBodyBytes);
    static QCoro::Task<HttpResult> post(QNetworkAccessManager &manager, QNetworkRequest request,
                                        QByteArray body, qsizetype maxBodyBytes);
    // A HEAD answer has no body, whatever length it declares.
    static QCoro::Task<HttpResult> head(QNetworkAccessManager &manager, QNetworkRequest request);

    // Takes the body of a success answer piece by piece as it arrives, and answers whether it wants more.
    using PieceReceiver = std::function<bool(const QByteArray &piece)>;
    // A POST whose success body goes to onPiece as it arrives instead of into the answer; the answer
    // holds the body of an error status. When onPiece wants no more, the transfer ends there and the
    // answer is what arrived. Past maxBodyBytes the part that fits still goes to onPiece before the
    // request fails as too large.
    static QCoro::Task<HttpResult> postStreamed(QNetworkAccessManager &manager, QNetworkRequest request,
                                                QByteArray body, qsizetype maxBodyBytes,
                                                PieceReceiver onPiece);

    // Reads the rest of the body of a reply the caller sent and owns, until the reply finishes. Fails
    // only when the body grows past maxBytes; the reply is then aborted. Interpreting the reply's
    // status and error is the caller's.
    static QCoro::Task<Result<QByteArray, HttpFailure>> readBody(QNetworkReply &reply, qsizetype maxBytes);

    // A byte count as people read it: "10 MB", "500 KB", "1,500 bytes" (decimal units, never rounded).
    static QString describeSize(qsizetype bytes);
    static HttpFailure tooLarge(const QUrl &url, qsizetype maxBytes);

private:
    static QCoro::Task<HttpResult> send(QNetworkAccessManager &manager,
                                        QNetworkAccessManager::Operation operation, QNetworkRequest request,
                                        QByteArray body, qsizetype maxBodyBytes, PieceReceiver onPiece = {});
};

} // namespace brevora
