#pragma once

#include <QWebEnginePage>

namespace brevora {

// An off-screen page for reading untrusted sites: muted, never opens windows, answers every
// JavaScript dialog at once (alerts dismissed, confirms and prompts declined), refuses permission,
// full-screen, protocol-handler, file-system and file-chooser requests.
class ExtractionPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit ExtractionPage(QWebEngineProfile *profile, QObject *parent = nullptr);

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
