#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QString>

class QQmlEngine;

namespace brevora {

// Owns the one settings window: made on first use, shown again with its state on later uses. Its frame
// is saved under the name "Settings" in the preferences file and restored when the window is made.
class SettingsWindowController : public QObject
{
    Q_OBJECT

public:
    static inline const QString frameName = QStringLiteral("Settings");
    static constexpr QSize defaultSize{480, 600};

    SettingsWindowController(QQmlEngine &engine, QString preferencesFile, QObject *parent = nullptr);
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
    QPointer<QQuickWindow> m_window;
};

} // namespace brevora
