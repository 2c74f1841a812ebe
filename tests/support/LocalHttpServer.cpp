#include "tests/support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace brevora::test {

QString HttpRequest::path() const
{
    return url().path();
}

QUrl HttpRequest::url() const
{
    // target is decoded from its raw bytes, so path() yields the decoded path without the query.
    return QUrl::fromEncoded(target);
}

HttpResponse &HttpResponse::header(const QByteArray &name, const QByteArray &value)
{
    // Headers are appended, not replaced, so repeated names are all sent in insertion order.
    headers.append({name, value});
    return *this;
}

HttpResponse HttpResponse::text(const QByteArray &body, const QByteArray &contentType, int status)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    response.header("Content-Type", contentType);
    return response;
}

HttpResponse HttpResponse::html(const QByteArray &body, int status)
{
    return text(body, "text/html; charset=utf-8", status);
}

HttpResponse HttpResponse::json(const QByteArray &body, int status)
{
    return text(body, "application/json", status);
}

HttpResponse HttpResponse::file(const QString &path, const QByteArray &contentType, int status)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file turns into a 500 text response instead of failing the test.
        return text("missing test file: " + path.toUtf8(), "text/plain", 500);
    }
    return text(file.readAll(), contentType, status);
}

HttpResponse HttpResponse::redirect(const QByteArray &location, int status)
{
    HttpResponse response;
    response.status = status;
    response.header("Location", location);
    return response;
}

HttpResponse HttpResponse::streamed(QList<QByteArray> chunks, const QByteArray &contentType, int delayMs)
{
    HttpResponse response;
    response.chunks = std::move(chunks);
    response.chunkDelayMs = delayMs;
    response.header("Content-Type", contentType);
    return response;
}

HttpResponse HttpResponse::silent()
{
    HttpResponse response;
    response.neverAnswer = true;
    return response;
}

HttpResponse HttpResponse::generated(const QByteArray &start, const QByteArray &filler, qsizetype totalSize,
                                     const QByteArray &contentType, bool declareLength)
{
    // start becomes the initial body bytes; generatedSize then governs the total length, including
    // start.
    HttpResponse response = text(start, contentType);
    response.filler = filler;
    response.generatedSize = totalSize;
    response.declareLength = declareLength;
    return response;
}

QByteArray contentTypeForFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        return "text/html; charset=utf-8";
    }
    if (suffix == QLatin1String("json")) {
        return "application/json";
    }
    if (suffix == QLatin1String("xml")) {
        return "text/xml; charset=utf-8";
    }
    if (suffix == QLatin1String("png")) {
        return "image/png";
    }
    if (suffix == QLatin1String("ico")) {
        return "image/x-icon";
    }
    if (suffix == QLatin1String("js")) {
        return "text/javascript";
    }
    if (suffix == QLatin1String("css")) {
        return "text/css";
    }
    if (suffix == QLatin1String("sse")) {
        return "text/event-stream";
    }
    // Any unlisted suffix is served as generic binary.
    return "application/octet-stream";
}

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        // Unlisted status codes get the generic phrase "Status".
        return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port, which port() reports afterward.
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        qFatal("LocalHttpServer: cannot listen on 127.0.0.1: %s", qPrintable(m_server.errorString()));
    }
}

LocalHttpServer::~LocalHttpServer()
{
    const auto sockets = m_buffers.keys();
    for (QTcpSocket *socket : sockets) {
        // Handlers are detached before abort so the disconnected handler does not run during
        // teardown; the keys were copied beforehand.
        socket->disconnect(this);
        socket->abort();
    }
}

quint16 LocalHttpServer::port() const
{
    return m_server.serverPort();
}

QUrl LocalHttpServer::url(const QString &pathAndQuery) const
{
    // pathAndQuery is appended verbatim after the port, so it should start with "/".
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
}

void LocalHttpServer::route(const QString &path, HttpHandler handler)
{
    // Routing the same path again replaces the earlier handler.
    m_routes.insert(path, std::move(handler));
}

void LocalHttpServer::route(const QString &path, HttpResponse response)
{
    // Each request gets a copy of the same response.
    route(path, [response](const HttpRequest &) { return response; });
}

void LocalHttpServer::serveFolder(const QString &prefix, const QString &folder)
{
    // The prefix is normalized to end in "/", so "/static" matches "/static/a.css" but not
    // "/staticx".
    m_folders.append({prefix.endsWith(QLatin1Char('/')) ? prefix : prefix + QLatin1Char('/'), folder});
}

void LocalHttpServer::setFallback(HttpHandler handler)
{
    m_fallback = std::move(handler);
}

QList<HttpRequest> LocalHttpServer::requestsTo(const QString &path) const
{
    QList<HttpRequest> matching;
    for (const HttpRequest &request : m_requests) {
        if (request.path() == path) {
            matching.append(request);
        }
    }
    return matching;
}

void LocalHttpServer::onNewConnection()
{
    // The loop drains every pending connection, since one newConnection signal may cover several.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // Removing the buffer marks the socket dead for onReadyRead's loop.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket *socket)
{
    // The buffer persists across readyRead calls, so a request split over several packets is
    // assembled here.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        // The loop serves every complete request already in the buffer, such as pipelined ones.
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        // Lines are split on "\n", and trimming strips the trailing "\r". Header names are
        // lowercased, and a repeated header keeps its last value.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        HttpRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) {
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
        }
        // A body is taken only by Content-Length, and an absent header means 0. For example, with
        // headerEnd 100 and length 20, at least 124 bytes must be buffered.
        const qsizetype length = request.header("content-length").toLongLong();
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        request.body = buffer.mid(headerEnd + 4, length);
        // The consumed request is removed so the next iteration starts at the following request.
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.append(request);
        emit requestReceived(request);
        answer(socket, request);
        // Answering can drop the connection, after which the buffer reference is gone.
        if (!m_buffers.contains(socket)) {
            return;
        }
    }
}

HttpResponse LocalHttpServer::responseFor(const HttpRequest &request) const
{
    const QString path = request.path();
    // Exact routes are matched on the path alone, ignoring the query.
    if (auto route = m_routes.constFind(path); route != m_routes.constEnd()) {
        return (*route)(request);
    }
    for (const auto &[prefix, folder] : m_folders) {
        if (!path.startsWith(prefix)) {
            continue;
        }
        const QString relative = path.mid(prefix.size());
        const QString filePath = QDir::cleanPath(folder + QLatin1Char('/') + relative);
        // cleanPath resolves "..", and the result must stay below folder. For example,
        // "/files/../x" under prefix "/files/" resolves outside and is skipped.
        if (filePath.startsWith(QDir::cleanPath(folder) + QLatin1Char('/')) && QFileInfo(filePath).isFile()) {
            return HttpResponse::file(filePath, contentTypeForFile(filePath));
        }
    }
    // Folders that have no matching file fall through to the fallback.
    if (m_fallback) {
        return m_fallback(request);
    }
    return HttpResponse::text("not found", "text/plain", 404);
}

namespace {

// Writes a generated body in pieces, each once the socket has sent most of the one before.
void sendGenerated(QTcpSocket *socket, const HttpResponse &response)
{
    // Pieces are 256 KiB, built from repeats of filler, which must be non-empty for this loop to
    // end.
    constexpr qsizetype pieceSize = qsizetype{256} * 1024;
    QByteArray piece;
    while (piece.size() < pieceSize) {
        piece += response.filler;
    }
    struct Progress
    {
        qsizetype sent = 0;
        bool ended = false;
    };
    // Progress is shared because feed is copied into the bytesWritten connection and each copy
    // must see the same counts.
    auto progress = std::make_shared<Progress>();
    const QByteArray start = response.body;
    const qsizetype total = response.generatedSize;
    const bool chunked = !response.declareLength;
    QPointer<QTcpSocket> guarded(socket);
    // At most about two pieces stay queued; bytesWritten calls feed again as the client drains
    // them, so memory stays bounded.
    auto feed = [guarded, progress, piece, start, total, chunked] {
        while (guarded && !progress->ended && guarded->state() == QAbstractSocket::ConnectedState &&
               guarded->bytesToWrite() < 2 * pieceSize) {
            // start goes out first in full, then filler pieces, each truncated to what remains of
            // total; a start longer than total is cut too.
            QByteArray next = progress->sent < start.size() ? start.mid(progress->sent) : piece;
            next.truncate(std::min(next.size(), total - progress->sent));
            if (next.isEmpty()) {
                if (chunked) {
                    // A chunked body ends with the zero-size chunk; a length-declared body simply
                    // stops.
                    guarded->write("0\r\n\r\n");
                }
                progress->ended = true;
                return;
            }
            progress->sent += next.size();
            if (chunked) {
                // Chunk framing uses a hex size; for example, 262144 bytes become "40000\r\n",
                // then the data and "\r\n".
                next = QByteArray::number(next.size(), 16) + "\r\n" + next + "\r\n";
            }
            // A failed write ends the generation, so feed stops for good.
            if (guarded->write(next) < 0) {
                progress->ended = true;
            }
        }
    };
    // Using the socket as context disconnects feed when the socket is destroyed.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
    feed();
}

} // namespace

void LocalHttpServer::answer(QTcpSocket *socket, const HttpRequest &request)
{
    const HttpResponse response = responseFor(request);
    // Nothing is written and the connection stays open until the client gives up.
    if (response.neverAnswer) {
        return;
    }
    if (response.generatedSize > 0) {
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
        for (const auto &[name, value] : response.headers) {
            head += name + ": " + value + "\r\n";
        }
        if (response.declareLength) {
            head += "Content-Length: " + QByteArray::number(response.generatedSize) + "\r\n";
        } else {
            head += "Transfer-Encoding: chunked\r\n";
        }
        socket->write(head + "\r\n");
        // HEAD gets the head with the declared length or chunked header, but no body.
        if (request.method != "HEAD") {
            sendGenerated(socket, response);
        }
        return;
    }
    // A streamed response with no chunks and no drop falls through to the plain Content-Length
    // path.
    const bool chunked = !response.chunks.isEmpty() || response.dropAfterChunks;
    const QByteArray reason = response.reason.isEmpty() ? reasonPhrase(response.status) : response.reason;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason + "\r\n";
    for (const auto &[name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    if (chunked) {
        head += "Transfer-Encoding: chunked\r\nCache-Control: no-cache\r\n";
    } else if (request.method != "HEAD" || !response.body.isEmpty()) {
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    head += "\r\n";
    if (!chunked) {
        socket->write(head);
        if (request.method != "HEAD") {
            socket->write(response.body);
        }
        return;
    }

    socket->write(head);
    // Chunks go out on timers so the client sees them arrive separately.
    auto remaining = std::make_shared<QList<QByteArray>>(response.chunks);
    QPointer<QTcpSocket> guarded(socket);
    // The function holds a shared pointer to itself so it stays alive across timers; clearing it
    // ends the cycle.
    auto sendNext = std::make_shared<std::function<void()>>();
    *sendNext = [guarded, remaining, sendNext, response]() {
        if (!guarded) {
            *sendNext = nullptr;
            return;
        }
        if (remaining->isEmpty()) {
            // Dropping flushes the chunks already written, then aborts, so the client sees data
            // but no terminating chunk.
            if (response.dropAfterChunks) {
                guarded->flush();
                guarded->abort();
            } else {
                guarded->write("0\r\n\r\n");
            }
            *sendNext = nullptr; // break the self-reference
            return;
        }
        const QByteArray chunk = remaining->takeFirst();
        // Empty chunks are skipped because a zero-size chunk would end the body early, yet the
        // delay still applies.
        if (!chunk.isEmpty()) {
            guarded->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            guarded->flush();
        }
        // The socket is the timer's context, so no further chunk fires after the socket is
        // destroyed.
        QTimer::singleShot(response.chunkDelayMs, guarded, *sendNext);
    };
    // Even the first chunk is deferred to the event loop, so it goes out after the head rather
    // than in the same write.
    QTimer::singleShot(0, socket, *sendNext);
}

} // namespace brevora::test
