#pragma once

#include "pipeline/CoreServices.h"
#include "ui/common/AppData.h"
#include "ui/shell/ColorScheme.h"
#include "ui/shell/WindowPlacement.h"

#include <QObject>
#include <QQmlApplicationEngine>

#include <memory>

class QGuiApplication;

namespace brevora {

class AboutInfo;
class AddLinkFlow;
class CheckForUpdatesViewModel;
class Commands;
class ExchangeController;
class HotKeyText;
class ReadingContext;
class ReadingQueueStatus;
class SettingsWindowController;
class SidebarModel;
class UpdaterController;
namespace platform {
class GlobalHotKey;
}

// The application object: owns the long-lived parts of the window program and wires them together,
// handing each part what it works with. Built once after the toolkit's application object; its
// construction is the start-up order.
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
    void registerSingletons();

    // First made, last gone: everything below works with the store, the settings and the key.
    CoreServices m_core;
    AppData m_appData;
    ColorScheme m_colorScheme;
    std::unique_ptr<platform::GlobalHotKey> m_hotKey;
    std::unique_ptr<HotKeyText> m_hotKeyText;
    std::unique_ptr<AboutInfo> m_about;
    std::unique_ptr<UpdaterController> m_updaterController;
    std::unique_ptr<CheckForUpdatesViewModel> m_updateCheck;
    std::unique_ptr<AddLinkFlow> m_addLinkFlow;
    std::unique_ptr<ReadingQueueStatus> m_readingQueue;
    std::unique_ptr<ReadingContext> m_reading;
    std::unique_ptr<SidebarModel> m_library;
    QQmlApplicationEngine m_engine;
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    std::unique_ptr<Commands> m_commands;
    std::unique_ptr<ExchangeController> m_exchange;
    WindowPlacement m_placement;
};

} // namespace brevora
