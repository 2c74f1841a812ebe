#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

namespace brevora::test {

struct HttpRequest
{
    QByteArray method;
    QByteArray target; // path with query, as sent
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QString path() const;
    QUrl url() const; // target relative to the server, for query access
    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// One scripted answer. A plain answer is sent at once with Content-Length; an answer with
// chunks is sent with chunked transfer encoding, one chunk every chunkDelayMs.
struct HttpResponse
{
    int status = 200;
    QByteArray reason; // the status line's reason phrase; empty: the usual one for the status
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QList<QByteArray> chunks;
    int chunkDelayMs = 0;
    bool dropAfterChunks = false; // close the connection without ending the chunked body
    bool neverAnswer = false;     // read the request and keep the connection silent

    // A body made while it is sent: body, then filler repeated until generatedSize bytes in all, written
    // only as fast as the client takes it, so a body far larger than memory costs the server little.
    qsizetype generatedSize = 0;
    QByteArray filler;
    bool declareLength = true; // Content-Length, else chunked transfer encoding

    HttpResponse &header(const QByteArray &name, const QByteArray &value);

    static HttpResponse text(const QByteArray &body, const QByteArray &contentType = "text/plain; charset=utf-8",
                             int status = 200);
    static HttpResponse html(const QByteArray &body, int status = 200);
    static HttpResponse json(const QByteArray &body, int status = 200);
    static HttpResponse file(const QString &path, const QByteArray &contentType, int status = 200);
    static HttpResponse redirect(const QByteArray &location, int status = 302);
    static HttpResponse streamed(QList<QByteArray> chunks, const QByteArray &contentType, int delayMs = 0);
    static HttpResponse silent();
    static HttpResponse generated(const QByteArray &start, const QByteArray &filler, qsizetype totalSize,
                                  const QByteArray &contentType, bool declareLength = true);
};

using HttpHandler = std::function<HttpResponse(const HttpRequest &)>;

// An HTTP/1.1 server on 127.0.0.1 (a free port) for tests, running on the thread that made it.
// Answers come from handlers registered per path (without query); unknown paths get 404.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    quint16 port() const;
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;

    void route(const QString &path, HttpHandler handler);
    void route(const QString &path, HttpResponse response);
    // Serves every file below folder under prefix; content types from the file suffix.
    void serveFolder(const QString &prefix, const QString &folder);
    void setFallback(HttpHandler handler);

    QList<HttpRequest> requests() const { return m_requests; }
    QList<HttpRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const brevora::test::HttpRequest &request);

private:
    struct Connection;

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const HttpRequest &request);
    HttpResponse responseFor(const HttpRequest &request) const;

    QTcpServer m_server;
    QHash<QString, HttpHandler> m_routes;
    QList<QPair<QString, QString>> m_folders;
    HttpHandler m_fallback;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<HttpRequest> m_requests;
};

QByteArray contentTypeForFile(const QString &path);

} // namespace brevora::test
