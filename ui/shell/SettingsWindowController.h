#pragma once

#include "ui/settings/APIKeyEditor.h"
#include "ui/settings/SettingsForm.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QString>

class QQmlEngine;

namespace brevora {

// Owns the one settings window and what its views edit: the window is made on first use and shown again
// with its state on later uses. Its frame is saved under the name "Settings" in the preferences file and
// restored when the window is made.
class SettingsWindowController : public QObject
{
    Q_OBJECT

public:
    static inline const QString frameName = QStringLiteral("Settings");
    static constexpr QSize defaultSize{480, 600};

    // The window edits the settings and the key of the manager, which must outlive this object.
    SettingsWindowController(QQmlEngine &engine, QString preferencesFile, Settings &settings,
                             APIKeyManager &keys, QObject *parent = nullptr);
    ~SettingsWindowController() override;

    // Shows the window (making it the first time), brings it to the front and activates it.
    void openSettingsWindow();
    QQuickWindow *window() const { return m_window; }

    // The saved frame for a window name, if any.
    std::optional<QRect> savedFrame(const QString &name) const;

signals:
    void windowCreated();

private:
    bool createWindow();
    void saveFrame();

    QQmlEngine &m_engine;
    QString m_preferencesFile;
    SettingsForm m_form;
    APIKeyEditor m_keyEditor;
    QPointer<QQuickWindow> m_window;
};

} // namespace brevora
