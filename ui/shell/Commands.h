#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

namespace brevora {

class Settings;
class SettingsWindowController;

// What the menu commands, the toolbar and the window's first appearance do. Each action only starts
// its work and returns.
class Commands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Actions
    {
        std::function<void()> addLink;
        std::function<void()> refreshDatabase;
    };

    Commands(Settings &settings, SettingsWindowController &settingsWindow, Actions actions,
             QObject *parent = nullptr);
    ~Commands() override;

    // The instance of the running program, handed to the views.
    static Commands *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void addLink();
    Q_INVOKABLE void refreshDatabase();
    Q_INVOKABLE void increaseFontSize();
    Q_INVOKABLE void decreaseFontSize();
    Q_INVOKABLE void openSettingsWindow();
    // The main window was shown for the first time: without a stored key the settings window opens.
    Q_INVOKABLE void mainWindowAppeared();

private:
    Settings &m_settings;
    SettingsWindowController &m_settingsWindow;
    Actions m_actions;
    bool m_appeared = false;
};

} // namespace brevora
