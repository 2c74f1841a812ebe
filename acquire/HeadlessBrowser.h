#pragma once

#include "acquire/WebContentError.h"
#include "acquire/WebViewResult.h"
#include "base/DownloadLimits.h"
#include "base/Result.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QVariant;
class QWebEngineLoadingInfo;

namespace brevora {

class ExtractionPage;

using WebContentResult = Result<WebViewResult, WebContentError>;

// Reads one web page the way a browser sees it: loads it in an off-screen page of the shared
// extraction profile with the readability script injected, and answers the readable article. An
// address the engine downloads instead of showing (a PDF, say) answers a download error with the file's
// type, for the caller to read the file itself. One browser serves one read; the caller keeps it alive until
// the result has arrived, and dropping it releases the page, which goes back to the pool of warm pages when
// the read ended with its article. Main thread only. Several browsers may read at once.
//
// The engine loads the page document itself, where no byte count can reach it, so the document's size
// is guarded twice: the program's own request for the same address runs beside the engine's load,
// counts the bytes as they arrive and stops the read once they pass the limit, long before the engine
// has parsed that much; and once the engine has loaded the page, its own count of the document it
// decoded is checked against the same limit before the readability script runs, so a server that
// answers the engine differently is caught too.
class HeadlessBrowser : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds loadTimeout{60000};
    static constexpr qsizetype maxPageBytes = limits::pageBytes;
    // How long a stopped load waits for the download the engine may have turned it into.
    static constexpr std::chrono::milliseconds downloadGrace{2000};

    explicit HeadlessBrowser(QObject *parent = nullptr);
    ~HeadlessBrowser() override;

    // Always ends, with the first outcome of the load: the article, or what went wrong.
    QCoro::Task<WebContentResult> fetchWebContent(QString address);

    // Shorter limits for tests of the time-out and size paths.
    void setLoadTimeout(std::chrono::milliseconds timeout) { m_loadTimeout = timeout; }
    void setMaxPageBytes(qsizetype bytes) { m_maxPageBytes = bytes; }

signals:
    void resultReady();

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onDownloadRequested(const QUrl &url, const QString &mimeType);
    QCoro::Task<> checkDocumentSize(QUrl url, int read);
    void checkEngineDocumentSize();
    void evaluateExtractionScript();
    void onScriptAnswer(const QVariant &answer);
    void diagnoseScriptFailure();
    void deliver(WebContentResult result);
    // Lets go of the page of the last read, back to the pool when it ended normally.
    void releasePage();

    std::unique_ptr<ExtractionPage> m_webView;
    std::function<void(WebContentResult)> m_loadCompletionHandler;
    std::optional<WebContentResult> m_result;
    bool m_scriptStarted = false;
    bool m_loadStopped = false;
    int m_read = 0; // tells a size check of an earlier read from the current one
    QTimer m_timeout;
    std::chrono::milliseconds m_loadTimeout = loadTimeout;
    qsizetype m_maxPageBytes = maxPageBytes;
};

// Reads the answer of the off-screen extraction script: a JSON object with string "title" and
// "content", and "lang" when the script reports one ("en" otherwise). An article whose text
// ("textContent", else "content") is not readable text is no article.
WebContentResult webViewResultFromScriptAnswer(const QString &answer);

} // namespace brevora
