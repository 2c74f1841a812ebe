#pragma once

#include "acquire/WebContentError.h"
#include "acquire/WebViewResult.h"
#include "platform/Result.h"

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
// extraction profile with the readability script injected, and answers the readable article.
// One browser serves one read; the caller keeps it alive until the result has arrived, and
// dropping it releases the page. Main thread only. Several browsers may read at once.
class HeadlessBrowser : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds loadTimeout{60000};

    explicit HeadlessBrowser(QObject *parent = nullptr);
    ~HeadlessBrowser() override;

    // Always ends, with the first outcome of the load: the article, or what went wrong.
    QCoro::Task<WebContentResult> fetchWebContent(QString address);

    // Shorter limits for tests of the time-out path.
    void setLoadTimeout(std::chrono::milliseconds timeout) { m_loadTimeout = timeout; }

signals:
    void resultReady();

private:
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void evaluateExtractionScript();
    void onScriptAnswer(const QVariant &answer);
    void diagnoseScriptFailure();
    void deliver(WebContentResult result);

    std::unique_ptr<ExtractionPage> m_webView;
    std::function<void(WebContentResult)> m_loadCompletionHandler;
    std::optional<WebContentResult> m_result;
    bool m_scriptStarted = false;
    QTimer m_timeout;
    std::chrono::milliseconds m_loadTimeout = loadTimeout;
};

// Reads the answer of the off-screen extraction script: a JSON object with string "title" and
// "content", and "lang" when the script reports one ("en" otherwise).
WebContentResult webViewResultFromScriptAnswer(const QString &answer);

} // namespace brevora
