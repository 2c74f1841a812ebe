#pragma once

#include <QWebEnginePage>
#include <QWebEngineScript>

namespace brevora {

// An off-screen page for reading untrusted sites: muted, never opens windows, answers every
// JavaScript dialog at once (alerts dismissed, confirms and prompts declined), refuses permission,
// full-screen, protocol-handler, file-system and file-chooser requests.
//
// Nobody sees the page, so it lays nothing out: a style sheet added to each document as it is made hides
// the root element, which spares the engine the style and layout work of every element (about a sixth of
// the processor time of reading a real page). Only the rendering changes; the document tree, which the
// readability script and the page's own scripts work on, is the same. A page that replaces the document's
// adopted style sheets with its own only lays itself out again.
class ExtractionPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit ExtractionPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // The user script that hides each document's root element.
    static QWebEngineScript noLayoutScript();

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
};

} // namespace brevora
