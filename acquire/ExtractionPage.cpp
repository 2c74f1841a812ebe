#include "acquire/ExtractionPage.h"

#include "acquire/ReadabilityScript.h"

#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineScriptCollection>

namespace brevora {

ExtractionPage::ExtractionPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    setAudioMuted(true);
    scripts().insert(noLayoutScript());
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl &origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
    connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
}

QWebEngineScript ExtractionPage::noLayoutScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("no-layout"));
    // At document creation the document has no elements yet; an adopted sheet applies to the ones to come.
    script.setSourceCode(QStringLiteral("(() => { const sheet = new CSSStyleSheet();"
                                        " sheet.replaceSync(':root { display: none !important; }');"
                                        " document.adoptedStyleSheets = [sheet]; })();"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    // In the readability script's world, where the page cannot see or undo the script itself.
    script.setWorldId(readabilityWorldId);
    return script;
}

QWebEnginePage *ExtractionPage::createWindow(WebWindowType)
{
    return nullptr;
}

void ExtractionPage::javaScriptAlert(const QUrl &, const QString &) {}

bool ExtractionPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool ExtractionPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

QStringList ExtractionPage::chooseFiles(FileSelectionMode, const QStringList &, const QStringList &)
{
    return {};
}

// Pages write plenty to their console; none of it is the program's to report.
void ExtractionPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                              const QString &)
{}

} // namespace brevora
