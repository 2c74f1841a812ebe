#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brevora {

class APIKeyManager;
class Settings;
class SettingsWindowController;

// What the menu commands, the toolbar and the window's first appearance do. Each action only starts
// its work and returns. The window program makes one and gives it to the views as the singleton
// "Commands".
class Commands : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    struct Actions
    {
        std::function<void()> addLink;
        std::function<void()> refreshDatabase;
    };

    // The settings, the key manager and the settings window must outlive the commands.
    Commands(Settings &settings, APIKeyManager &keys, SettingsWindowController &settingsWindow,
             Actions actions, QObject *parent = nullptr);

    Q_INVOKABLE void addLink();
    Q_INVOKABLE void refreshDatabase();
    Q_INVOKABLE void increaseFontSize();
    Q_INVOKABLE void decreaseFontSize();
    Q_INVOKABLE void resetFontSize();
    Q_INVOKABLE void openSettingsWindow();
    // The main window was shown for the first time: without a stored key the settings window opens.
    Q_INVOKABLE void mainWindowAppeared();

private:
    Settings &m_settings;
    APIKeyManager &m_keys;
    SettingsWindowController &m_settingsWindow;
    Actions m_actions;
    bool m_appeared = false;
};

} // namespace brevora
