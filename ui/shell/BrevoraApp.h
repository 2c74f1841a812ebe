#pragma once

#include "pipeline/CoreServices.h"
#include "ui/common/AppData.h"
#include "ui/shell/ColorScheme.h"
#include "ui/shell/WindowPlacement.h"

#include <QObject>
#include <QQmlApplicationEngine>

#include <memory>

class QGuiApplication;
class QQuickWindow;

namespace brevora {

class AboutInfo;
class AddLinkFlow;
class CheckForUpdatesViewModel;
class Commands;
class DesktopIntegration;
class ExchangeController;
class FrameRecorder;
class HotKeyText;
class ReadingContext;
class ReadingQueueStatus;
class SettingsWindowController;
class SidebarModel;
class UpdaterController;
namespace platform {
class ApplicationService;
class GlobalHotKey;
} // namespace platform

// The application object: owns the long-lived parts of the window program and wires them together,
// handing each part what it works with. Built once after the toolkit's application object; its
// construction is the start-up order.
class BrevoraApp : public QObject
{
    Q_OBJECT

public:
    explicit BrevoraApp(QGuiApplication &application);
    ~BrevoraApp() override;

    // Loads the main window, shown or kept hidden until asked for; false when it could not be built.
    bool loadMainWindow(bool shown = true);
    // Shows the main window (loading it first when needed), brings it forward and activates it.
    void showMainWindow();
    // Started in the background (no window until asked): with "Start at login" on, closing the last window
    // leaves the program running for its hot key.
    void setBackground(bool background);
    // Answers the desktop's calls of the program's bus service: raising the window and adding links.
    void serve(platform::ApplicationService &service);
    // Adds the addresses given on the command line or over the bus, as the add-link flow does.
    void openLinks(const QStringList &links);

    // The add-link trigger of the menu, the toolbar and the hot key: starts the flow and returns.
    void triggerAddLink();

    QQmlApplicationEngine &engine() { return m_engine; }

private:
    void registerSingletons();
    QQuickWindow *mainWindow() const;
    void updateQuitOnLastWindow();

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
    std::unique_ptr<DesktopIntegration> m_desktop;
    std::unique_ptr<FrameRecorder> m_frames;
    bool m_background = false;
    WindowPlacement m_placement;
};

} // namespace brevora
