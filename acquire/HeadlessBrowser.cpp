#include "acquire/HeadlessBrowser.h"

#include "acquire/ExtractionPage.h"
#include "acquire/ExtractionPagePool.h"
#include "acquire/ExtractionProfile.h"
#include "acquire/ReadabilityScript.h"
#include "acquire/ReadableText.h"
#include "base/HttpFetch.h"
#include "base/NetworkAccess.h"

#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

namespace brevora {

namespace {

using Kind = WebContentError::Kind;

WebContentError failure(Kind kind, QString description)
{
    return WebContentError{kind, std::move(description), {}, {}};
}

// Pages come only from the web: another scheme (a local file, say) would hand local data to the
// reading pipeline.
bool isReadableAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Why the engine could not load a page, in words. For an HTTP error status the engine's error string is
// the markup of its own error page; otherwise it is a constant such as "net::ERR_CONNECTION_REFUSED".
QString loadFailureReason(const QWebEngineLoadingInfo &info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        return QStringLiteral("the server answered with HTTP status %1").arg(info.errorCode());
    }
    const QString code = info.errorString();
    const QLatin1String netPrefix("net::ERR_");
    if (code.startsWith(netPrefix)) {
        const QString words =
            code.mid(netPrefix.size()).toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
        return QStringLiteral("%1 (%2)").arg(words, code);
    }
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    return QStringLiteral("%1 (error %2)")
        .arg(QString(code).remove(markup).simplified())
        .arg(info.errorCode());
}

WebContentError pageTooLarge(const QUrl &url, qsizetype limit)
{
    return failure(Kind::tooLarge,
                   QStringLiteral("The page %1 is larger than %2, the limit for one page.")
                       .arg(url.toDisplayString(QUrl::RemoveUserInfo), HttpFetch::describeSize(limit)));
}

// The engine's count of the bytes of the page document it decoded (0 when it has none).
const QString documentSizeScript =
    QStringLiteral("(() => { const entry = performance.getEntriesByType('navigation')[0];"
                   " return entry ? entry.decodedBodySize : 0; })()");

} // namespace

HeadlessBrowser::HeadlessBrowser(QObject *parent) : QObject(parent)
{
    // The profile cancels every download. One the page's own load turned into (its load stopped just
    // before) tells the read what the address serves; any other the page starts is no concern of it.
    connect(&extractionProfile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest *download) {
                if (m_loadStopped && m_webView && download->page() == m_webView.get()) {
                    onDownloadRequested(download->url(), download->mimeType());
                }
            });
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        deliver(failure(Kind::timedOut, QStringLiteral("The page did not finish loading within %1 seconds")
                                            .arg(double(m_loadTimeout.count()) / 1000.0)));
        if (m_webView) {
            m_webView->triggerAction(QWebEnginePage::Stop);
        }
    });
}

HeadlessBrowser::~HeadlessBrowser()
{
    releasePage();
}

void HeadlessBrowser::releasePage()
{
    if (!m_webView) {
        return;
    }
    m_webView->disconnect(this);
    // Only a page whose read ended with its article is known to be idle and sound.
    if (m_result && m_result->ok()) {
        ExtractionPagePool::shared().giveBack(std::move(m_webView));
    }
    m_webView.reset();
}

QCoro::Task<WebContentResult> HeadlessBrowser::fetchWebContent(QString address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!isReadableAddress(url)) {
        co_return failure(
            Kind::invalidURL,
            QStringLiteral("Invalid URL: \"%1\" is not an absolute http or https address").arg(address));
    }

    m_result.reset();
    m_scriptStarted = false;
    m_loadStopped = false;
    ++m_read;
    releasePage();
    std::unique_ptr<ExtractionPage> page = ExtractionPagePool::shared().take();
    connect(page.get(), &QWebEnginePage::loadingChanged, this, &HeadlessBrowser::onLoadingChanged);
    connect(page.get(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus, int exitCode) {
                deliver(failure(
                    Kind::rendererEnded,
                    QStringLiteral("The page's renderer process ended (exit code %1)").arg(exitCode)));
            });
    page->load(url);
    m_webView = std::move(page);
    m_loadCompletionHandler = [this](WebContentResult result) {
        m_result = std::move(result);
        emit resultReady();
    };
    m_timeout.start(m_loadTimeout);
    checkDocumentSize(url, m_read);

    if (!m_result) {
        co_await qCoro(this, &HeadlessBrowser::resultReady);
    }
    co_return *m_result;
}

void HeadlessBrowser::onDownloadRequested(const QUrl &url, const QString &mimeType)
{
    deliver(WebContentError{Kind::download,
                            QStringLiteral("%1 is a file to download (%2), not a page")
                                .arg(url.toDisplayString(QUrl::RemoveUserInfo),
                                     mimeType.isEmpty() ? QStringLiteral("no type") : mimeType),
                            mimeType, url});
}

void HeadlessBrowser::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        checkEngineDocumentSize();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // A load the engine turned into a download stops before the download is announced.
        m_loadStopped = true;
        QTimer::singleShot(downloadGrace, this, [this, read = m_read, url = info.url()] {
            if (m_read == read) {
                deliver(
                    failure(Kind::loadFailed, QStringLiteral("Loading %1 was stopped").arg(url.toString())));
            }
        });
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        deliver(failure(
            Kind::loadFailed,
            QStringLiteral("Could not load %1: %2").arg(info.url().toString(), loadFailureReason(info))));
        return;
    }
}

QCoro::Task<> HeadlessBrowser::checkDocumentSize(QUrl url, int read)
{
    const QPointer<HeadlessBrowser> self(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(int(m_loadTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The same identity as the engine's, so that the server answers both alike.
    request.setRawHeader("User-Agent", extractionProfile().httpUserAgent().toUtf8());
    const HttpResult fetched =
        co_await HttpFetch::get(platform::networkAccessManager(), request, m_maxPageBytes);
    // Only the size counts here: any other outcome (a refusal of a client that is not a browser, say) is
    // the engine's to meet.
    if (!self || self->m_read != read || fetched || fetched.error().kind != HttpFailure::Kind::tooLarge) {
        co_return;
    }
    self->deliver(pageTooLarge(url, self->m_maxPageBytes));
    if (self->m_webView) {
        self->m_webView->triggerAction(QWebEnginePage::Stop);
    }
}

void HeadlessBrowser::checkEngineDocumentSize()
{
    if (m_scriptStarted || m_result || !m_webView) {
        return;
    }
    QPointer<HeadlessBrowser> self(this);
    const QUrl url = m_webView->url();
    m_webView->runJavaScript(documentSizeScript, readabilityWorldId, [self, url](const QVariant &size) {
        if (!self) {
            return;
        }
        if (size.toLongLong() > self->m_maxPageBytes) {
            self->deliver(pageTooLarge(url, self->m_maxPageBytes));
            return;
        }
        self->evaluateExtractionScript();
    });
}

void HeadlessBrowser::evaluateExtractionScript()
{
    // A later navigation of the same page (a script redirect, say) does not start a second read.
    if (m_scriptStarted || m_result || !m_webView) {
        return;
    }
    m_scriptStarted = true;
    QPointer<HeadlessBrowser> self(this);
    m_webView->runJavaScript(offscreenExtractionScript(), readabilityWorldId, [self](const QVariant &answer) {
        if (self) {
            self->onScriptAnswer(answer);
        }
    });
}

void HeadlessBrowser::onScriptAnswer(const QVariant &answer)
{
    if (answer.typeId() == QMetaType::QString) {
        deliver(webViewResultFromScriptAnswer(answer.toString()));
        return;
    }
    // The engine reports a script error only as a missing answer; ask the page which step failed.
    diagnoseScriptFailure();
}

void HeadlessBrowser::diagnoseScriptFailure()
{
    if (m_result || !m_webView) {
        return;
    }
    QPointer<HeadlessBrowser> self(this);
    m_webView->runJavaScript(
        QStringLiteral("typeof Readability"), readabilityWorldId, [self](const QVariant &type) {
            if (!self) {
                return;
            }
            if (type.toString() != QLatin1String("function")) {
                self->deliver(failure(Kind::scriptFailed,
                                      QStringLiteral("The extraction script failed: Readability is "
                                                     "not defined (Readability.js was not loaded)")));
            } else {
                self->deliver(
                    failure(Kind::noArticle, QStringLiteral("The extraction script failed: the page has no "
                                                            "readable article")));
            }
        });
}

void HeadlessBrowser::deliver(WebContentResult result)
{
    if (m_result || !m_loadCompletionHandler) {
        return; // only the first outcome of a read counts
    }
    m_timeout.stop();
    m_loadCompletionHandler(std::move(result));
}

WebContentResult webViewResultFromScriptAnswer(const QString &answer)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &parseError);
    if (!document.isObject()) {
        return failure(Kind::invalidAnswer,
                       QStringLiteral("The extraction script's answer is not a JSON object"));
    }
    const QJsonObject article = document.object();
    const QJsonValue title = article.value(QLatin1String("title"));
    const QJsonValue content = article.value(QLatin1String("content"));
    if (!title.isString() || !content.isString()) {
        return failure(
            Kind::invalidAnswer,
            QStringLiteral("The extraction script's answer has no string \"title\" and \"content\""));
    }
    // Readability also gives the article's text without markup; markup alone would pass for writing.
    const QJsonValue text = article.value(QLatin1String("textContent"));
    if (!isReadableText(text.isString() ? text.toString() : content.toString())) {
        return failure(Kind::noArticle,
                       QStringLiteral("The page is not a readable article: more than a tenth of its "
                                      "text is replacement or control characters."));
    }
    const QJsonValue lang = article.value(QLatin1String("lang"));
    return WebViewResult{title.toString(), lang.isString() ? lang.toString() : QStringLiteral("en"),
                         content.toString()};
}

} // namespace brevora
