/*
 * Sends one GET, POST or HEAD through the given access manager and turns the reply into an
 * HttpAnswer or a worded HttpFailure. send refuses an address that is not absolute, starts the
 * request, then reads the body whole through readBody or piece by piece through readPieces when a
 * receiver is given. Both readers take bytes on readyRead while awaiting the reply's end, cap the
 * reply's buffer and abort through a queued call once the byte limit is passed. Only after the
 * body is read does send decide between answer and failure, from the status attribute and the
 * network error.
 */
#include "base/HttpFetch.h"

#include <QCoro/QCoroNetworkReply>
#include <QLocale>
#include <QPointer>

#include <memory>

namespace brevora {

namespace {

// Lets unique_ptr hand the reply to deleteLater, so the reply is destroyed from the event loop
// after send returns rather than on the spot.
struct LaterDeleter
{
    void operator()(QNetworkReply *reply) const { reply->deleteLater(); }
};

// Enough to keep the transfer moving, small enough that a busy event loop does not let a fast server
// pile up more than this in the reply before the byte limit is checked.
constexpr qint64 replyBufferBytes = qint64{1024} * 1024;

// Any 3xx status counts, e.g. 301 or 308; a reply without a status yet reads 0 and does not count.
bool isRedirectStatus(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400;
}

// A HEAD answer and a redirect's own answer are never refused on their declared length, and a
// missing or unparsable Content-Length never refuses. Example: a declared 12,000,000 against a
// limit of 10,000,000 returns true.
bool declaresMoreThan(const QNetworkReply &reply, qsizetype maxBytes)
{
    if (reply.operation() == QNetworkAccessManager::HeadOperation || isRedirectStatus(reply)) {
        return false;
    }
    bool known = false;
    const qint64 declared = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known && declared > maxBytes;
}

// The errors after which the status and body that arrived are not the server's whole answer. A refused
// redirect still leaves the redirect's own complete answer.
bool cutTheAnswerShort(QNetworkReply::NetworkError error)
{
    // Both redirect errors are excluded first because their codes lie inside the range tested
    // below.
    if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError) {
        return false;
    }
    // Qt numbers its connection and proxy errors below ContentAccessDenied; those and a protocol
    // failure count as cut short, while content errors such as a 404 still come with a complete
    // answer.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolFailure;
}

HttpFailure transferFailure(const QNetworkReply &reply, const QNetworkRequest &request)
{
    // Example: a transfer time-out of 30000 ms is worded as "did not answer within 30 seconds".
    if (reply.error() == QNetworkReply::OperationCanceledError) {
        // Nothing here aborts a reply but the byte limit, so a cancelled transfer ran out of time.
        return HttpFailure{HttpFailure::Kind::timedOut,
                           QStringLiteral("%1 did not answer within %2 seconds.")
                               .arg(request.url().toDisplayString(QUrl::RemoveUserInfo))
                               .arg(double(request.transferTimeout()) / 1000.0),
                           reply.error()};
    }
    // The error can be NoError when the reply ended without any HTTP status, so a fixed reason is
    // given instead of errorString().
    const QString reason =
        reply.error() == QNetworkReply::NoError ? QStringLiteral("no HTTP answer") : reply.errorString();
    return HttpFailure{HttpFailure::Kind::noAnswer, reason, reply.error()};
}

// errorBody holds the body of a non-2xx status; received counts the bytes taken under any status;
// overflowed is set once the limit is passed; enough is set when the receiver declined more.
struct Streaming
{
    QByteArray errorBody;
    qsizetype received = 0;
    bool overflowed = false;
    bool enough = false;
};

// Hands the body of a success status to onPiece while it arrives and keeps the body of an error status,
// until the reply finishes, the byte limit is passed or onPiece wants no more.
QCoro::Task<Streaming> readPieces(QNetworkReply &reply, qsizetype maxBytes, HttpFetch::PieceReceiver onPiece)
{
    // Shared with the signal handlers, which may outlive this frame by a queued call.
    auto state = std::make_shared<Streaming>();
    const QPointer<QNetworkReply> watched(&reply);
    // Drains whatever the reply holds; once the limit is passed or the receiver is satisfied it
    // returns at once, so later bytes are left unread.
    const auto take = [state, watched, maxBytes, &onPiece] {
        if (!watched || state->overflowed || state->enough || !watched->isOpen()) {
            return;
        }
        QByteArray bytes = watched->readAll();
        if (bytes.isEmpty()) {
            return;
        }
        // Example: with a limit of 8,000,000, 7,999,000 already received and a 4,096-byte read,
        // only 1,000 bytes are kept and handed on, and overflowed is set.
        if (state->received + bytes.size() > maxBytes) {
            bytes.truncate(maxBytes - state->received);
            state->overflowed = true;
        }
        state->received += bytes.size();
        const int status = watched->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 200 && status < 300) {
            // Set only when the receiver says no and the limit was not passed, so an overflow
            // still ends as too large.
            state->enough = !onPiece(bytes) && !state->overflowed;
        } else {
            state->errorBody += bytes;
        }
        if ((state->overflowed || state->enough) && !watched->isFinished()) {
            // Aborting later keeps the caller's resumption out of this signal handler.
            QMetaObject::invokeMethod(watched.data(), &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    reply.setReadBufferSize(replyBufferBytes);
    // Connected before the await so each arrival is taken as it comes; the take() after
    // disconnecting picks up bytes still held when the reply finished.
    const QMetaObject::Connection onData = QObject::connect(&reply, &QNetworkReply::readyRead, take);
    co_await &reply;
    QObject::disconnect(onData);
    take();
    co_return *state;
}

} // namespace

QByteArray HttpAnswer::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return {};
}

// Uses the largest decimal unit that divides the count exactly: 8,000,000 gives "8 MB", 1,500
// gives "1,500 bytes" because it is no whole number of KB, and 0 gives "0 bytes".
QString HttpFetch::describeSize(qsizetype bytes)
{
    const QLocale english(QLocale::English);
    if (bytes > 0 && bytes % 1'000'000 == 0) {
        return english.toString(bytes / 1'000'000) + QStringLiteral(" MB");
    }
    if (bytes > 0 && bytes % 1'000 == 0) {
        return english.toString(bytes / 1'000) + QStringLiteral(" KB");
    }
    return english.toString(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

HttpFailure HttpFetch::tooLarge(const QUrl &url, qsizetype maxBytes)
{
    // Carries OperationCanceledError because the limit is enforced by aborting the reply.
    return HttpFailure{
        HttpFailure::Kind::tooLarge,
        QStringLiteral("The download of %1 was stopped: it is larger than %2, the limit for it.")
            .arg(url.toDisplayString(QUrl::RemoveUserInfo), describeSize(maxBytes)),
        QNetworkReply::OperationCanceledError};
}

// Unlike readPieces it also checks the declared Content-Length on metaDataChanged, and on overflow
// it discards everything read so nothing partial is returned.
QCoro::Task<Result<QByteArray, HttpFailure>> HttpFetch::readBody(QNetworkReply &reply, qsizetype maxBytes)
{
    struct Reading
    {
        QByteArray body;
        bool overflowed = false;
    };
    // Shared with the signal handlers, which may outlive this frame by a queued call.
    auto reading = std::make_shared<Reading>();
    const QPointer<QNetworkReply> watched(&reply);
    const auto stop = [reading, watched] {
        reading->overflowed = true;
        reading->body = QByteArray();
        // Aborting later keeps this coroutine's resumption out of the signal handler that found the excess.
        QMetaObject::invokeMethod(watched.data(), &QNetworkReply::abort, Qt::QueuedConnection);
    };
    const auto take = [reading, watched, maxBytes, stop] {
        if (!watched || reading->overflowed || !watched->isOpen()) {
            return;
        }
        if (declaresMoreThan(*watched, maxBytes)) {
            stop();
            return;
        }
        // Reads at most one byte more than still fits, enough to tell an overflow from an exact
        // fit. Example: limit 100 with 60 held reads up to 41 bytes; 41 means the body passed 100.
        const QByteArray bytes = watched->read(maxBytes - reading->body.size() + 1);
        if (reading->body.size() + bytes.size() > maxBytes) {
            stop();
            return;
        }
        reading->body += bytes;
    };

    reply.setReadBufferSize(replyBufferBytes);
    const QMetaObject::Connection onMetaData =
        QObject::connect(&reply, &QNetworkReply::metaDataChanged, take);
    const QMetaObject::Connection onData = QObject::connect(&reply, &QNetworkReply::readyRead, take);
    // The caller's reply may already hold headers or bytes before the connections were made.
    take();
    co_await &reply;
    QObject::disconnect(onMetaData);
    QObject::disconnect(onData);
    take();
    if (reading->overflowed) {
        co_return tooLarge(reply.url(), maxBytes);
    }
    co_return std::move(reading->body);
}

QCoro::Task<HttpResult> HttpFetch::get(QNetworkAccessManager &manager, QNetworkRequest request,
                                       qsizetype maxBodyBytes)
{
    return send(manager, QNetworkAccessManager::GetOperation, std::move(request), {}, maxBodyBytes);
}

QCoro::Task<HttpResult> HttpFetch::post(QNetworkAccessManager &manager, QNetworkRequest request,
                                        QByteArray body, qsizetype maxBodyBytes)
{
    return send(manager, QNetworkAccessManager::PostOperation, std::move(request), std::move(body),
                maxBodyBytes);
}

QCoro::Task<HttpResult> HttpFetch::head(QNetworkAccessManager &manager, QNetworkRequest request)
{
    // A limit of 0 suffices since a HEAD answer has no body and its Content-Length is ignored.
    return send(manager, QNetworkAccessManager::HeadOperation, std::move(request), {}, 0);
}

QCoro::Task<HttpResult> HttpFetch::postStreamed(QNetworkAccessManager &manager, QNetworkRequest request,
                                                QByteArray body, qsizetype maxBodyBytes,
                                                PieceReceiver onPiece)
{
    return send(manager, QNetworkAccessManager::PostOperation, std::move(request), std::move(body),
                maxBodyBytes, std::move(onPiece));
}

QCoro::Task<HttpResult> HttpFetch::send(QNetworkAccessManager &manager,
                                        QNetworkAccessManager::Operation operation, QNetworkRequest request,
                                        QByteArray body, qsizetype maxBodyBytes, PieceReceiver onPiece)
{
    const QUrl url = request.url();
    // Refused before any reply exists, so this failure carries no network error.
    if (!url.isValid() || url.isRelative()) {
        co_return HttpFailure{HttpFailure::Kind::invalidAddress,
                              QStringLiteral("\"%1\" is not an absolute address.").arg(url.toString())};
    }
    std::unique_ptr<QNetworkReply, LaterDeleter> reply;
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        reply.reset(manager.head(request));
        break;
    case QNetworkAccessManager::PostOperation:
        reply.reset(manager.post(request, body));
        break;
    // Any operation other than HEAD and POST is sent as a GET.
    default:
        reply.reset(manager.get(request));
        break;
    }
    QByteArray received;
    if (onPiece) {
        const Streaming streamed = co_await readPieces(*reply, maxBodyBytes, onPiece);
        // The part that fit was already handed to the receiver before this failure.
        if (streamed.overflowed) {
            co_return tooLarge(reply->url(), maxBodyBytes);
        }
        received = streamed.errorBody;
        // Answered here because the abort that ended the transfer sets a cancellation error that
        // the cut-short check below would take for a failure.
        if (streamed.enough) {
            co_return HttpAnswer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                 reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                                 reply->url(), reply->rawHeaderPairs(), std::move(received)};
        }
    } else {
        Result<QByteArray, HttpFailure> read = co_await readBody(*reply, maxBodyBytes);
        if (!read) {
            co_return read.error();
        }
        received = std::move(read).value();
    }
    // Checked after the body, so an error status such as 404 still becomes an answer with its
    // body; only a missing status or a cut-short transfer becomes a failure.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || cutTheAnswerShort(reply->error())) {
        co_return transferFailure(*reply, request);
    }
    co_return HttpAnswer{status.toInt(),
                         reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                         reply->url(), reply->rawHeaderPairs(), std::move(received)};
}

} // namespace brevora
