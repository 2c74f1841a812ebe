#include "acquire/HeadlessBrowser.h"

#include "acquire/ExtractionPage.h"
#include "acquire/ExtractionProfile.h"
#include "acquire/ReadabilityScript.h"

#include <QCoro/QCoroSignal>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScriptCollection>

namespace brevora {

namespace {

using Kind = WebContentError::Kind;

WebContentError failure(Kind kind, QString description)
{
    return WebContentError{kind, std::move(description)};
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

} // namespace

HeadlessBrowser::HeadlessBrowser(QObject *parent) : QObject(parent)
{
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        deliver(failure(Kind::timedOut, QStringLiteral("The page did not finish loading within %1 seconds")
                                            .arg(double(m_loadTimeout.count()) / 1000.0)));
        if (m_webView) {
            m_webView->triggerAction(QWebEnginePage::Stop);
        }
    });
}

HeadlessBrowser::~HeadlessBrowser() = default;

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
    auto page = std::make_unique<ExtractionPage>(&extractionProfile());
    addReadabilityScript(page->scripts());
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

    if (!m_result) {
        co_await qCoro(this, &HeadlessBrowser::resultReady);
    }
    co_return *m_result;
}

void HeadlessBrowser::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        evaluateExtractionScript();
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        deliver(
            failure(Kind::loadFailed, QStringLiteral("Loading %1 was stopped").arg(info.url().toString())));
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        deliver(failure(
            Kind::loadFailed,
            QStringLiteral("Could not load %1: %2").arg(info.url().toString(), loadFailureReason(info))));
        return;
    }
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
    const QJsonValue lang = article.value(QLatin1String("lang"));
    return WebViewResult{title.toString(), lang.isString() ? lang.toString() : QStringLiteral("en"),
                         content.toString()};
}

} // namespace brevora
