/*
 * Builds the single web engine profile of off-screen reads on the first call and returns the same
 * one on every later call. The function-local static runs its lambda once. The lambda prepares the
 * engine process and makes the page pool, then creates an in-memory profile parented to the
 * application. It installs the request filter, cancels every download and applies a fixed table of
 * settings that turns off images, plug-ins, script-opened windows and other features reading does
 * not use.
 */
#include "acquire/ExtractionProfile.h"

#include "acquire/ExtractionPagePool.h"
#include "acquire/ExtractionRequestFilter.h"
#include "platform/WebEngineProcess.h"

#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace brevora {

namespace {

void applyReadingSettings(QWebEngineSettings &settings)
{
    // Each pair is an attribute and the value it gets; changing another setting only takes one
    // more row.
    const std::pair<QWebEngineSettings::WebAttribute, bool> attributes[] = {
        {QWebEngineSettings::AutoLoadImages, false},
        {QWebEngineSettings::AutoLoadIconsForPage, false},
        {QWebEngineSettings::TouchIconsEnabled, false},
        {QWebEngineSettings::PluginsEnabled, false},
        {QWebEngineSettings::PdfViewerEnabled, false},
        {QWebEngineSettings::JavascriptCanOpenWindows, false},
        {QWebEngineSettings::JavascriptCanAccessClipboard, false},
        {QWebEngineSettings::JavascriptCanPaste, false},
        {QWebEngineSettings::AllowWindowActivationFromJavaScript, false},
        {QWebEngineSettings::FullScreenSupportEnabled, false},
        {QWebEngineSettings::ScreenCaptureEnabled, false},
        {QWebEngineSettings::WebGLEnabled, false},
        {QWebEngineSettings::Accelerated2dCanvasEnabled, false},
        {QWebEngineSettings::PlaybackRequiresUserGesture, true},
        {QWebEngineSettings::HyperlinkAuditingEnabled, false},
        {QWebEngineSettings::DnsPrefetchEnabled, false},
        {QWebEngineSettings::ErrorPageEnabled, false},
        {QWebEngineSettings::FocusOnNavigationEnabled, false},
        {QWebEngineSettings::LocalContentCanAccessFileUrls, false},
        {QWebEngineSettings::LocalContentCanAccessRemoteUrls, false},
        {QWebEngineSettings::NavigateOnDropEnabled, false},
        {QWebEngineSettings::ShowScrollBars, false},
    };
    for (const auto &[attribute, on] : attributes) {
        settings.setAttribute(attribute, on);
    }
}

} // namespace

QWebEngineProfile &extractionProfile()
{
    // Static initialisation runs this lambda on the first call alone, and concurrent first calls
    // wait for it.
    static QWebEngineProfile *profile = [] {
        platform::prepareWebEngineProcess();
        // The pool is made first, so it becomes a child of the application ahead of the profile.
        ExtractionPagePool::prepare();
        // No storage name: an off-the-record profile that keeps cookies and cache in memory only.
        auto *made = new QWebEngineProfile(QCoreApplication::instance());
        made->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        made->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        made->setSpellCheckEnabled(false);
        // The profile parents the filter, so the filter lives exactly as long as the profile.
        made->setUrlRequestInterceptor(new ExtractionRequestFilter(made));
        QObject::connect(made, &QWebEngineProfile::downloadRequested, made,
                         [](QWebEngineDownloadRequest *download) { download->cancel(); });
        applyReadingSettings(*made->settings());
        return made;
    }();
    return *profile;
}

} // namespace brevora
