#pragma once

#include <QObject>
#include <QQmlApplicationEngine>

#include <memory>

class QGuiApplication;

namespace brevora {

class AddLinkFlow;
class AppData;
class Commands;
class SettingsWindowController;
class UpdaterController;
namespace platform {
class GlobalHotKey;
}

// The application object: owns the long-lived parts of the window program and wires them together.
// Built once after the toolkit's application object; its construction is the start-up order.
class BrevoraApp : public QObject
{
    Q_OBJECT

public:
    explicit BrevoraApp(QGuiApplication &application);
    ~BrevoraApp() override;

    // Loads the main window; false when it could not be built.
    bool loadMainWindow();

    // The add-link trigger of the menu, the toolbar and the hot key: starts the flow and returns.
    void triggerAddLink();

    QQmlApplicationEngine &engine() { return m_engine; }

private:
    AppData &m_appData;
    std::unique_ptr<platform::GlobalHotKey> m_hotKey;
    std::unique_ptr<UpdaterController> m_updaterController;
    QQmlApplicationEngine m_engine;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    std::unique_ptr<Commands> m_commands;
    std::unique_ptr<AddLinkFlow> m_addLinkFlow;
};

} // namespace brevora
