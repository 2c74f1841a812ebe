/*
 * Builds and wires the window program in constructor order: the global hot key and its label, the
 * updater and its view model, then the add-link flow, reading queue, reading context and sidebar
 * model over the store from CoreServices, the QML engine with its import path and image provider,
 * the settings window, commands, exchange and desktop integration. registerSingletons then exposes
 * six objects to QML, and loadMainWindow later hands the engine three more as initial properties
 * before loading Main.qml. The main window is the engine's first root object. Whether closing it
 * quits depends on the background flag and the "Start at login" setting.
 */
#include "ui/shell/BrevoraApp.h"

#include "ui/common/ReadingQueueStatus.h"

#include "library/ArticleCache.h"
#include "platform/ApplicationService.h"
#include "platform/CacheFolder.h"
#include "platform/GlobalHotKey.h"
#include "platform/Updater.h"
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"
#include "ui/browser/SidebarModel.h"
#include "ui/common/AppData.h"
#include "ui/common/AppLog.h"
#include "ui/common/SymbolImageProvider.h"
#include "ui/reading/ReadingContext.h"
#include "ui/shell/AboutInfo.h"
#include "ui/shell/AddLinkFlow.h"
#include "ui/shell/CheckForUpdatesViewModel.h"
#include "ui/shell/Commands.h"
#include "ui/shell/DesktopIntegration.h"
#include "ui/shell/ExchangeController.h"
#include "ui/shell/FocusLog.h"
#include "ui/shell/FrameRecorder.h"
#include "ui/shell/HotKeyText.h"
#include "ui/shell/SettingsWindowController.h"
#include "ui/shell/UpdaterController.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QThreadPool>
#include <QtQml/qqml.h>

namespace brevora {

namespace {

// The main window's QML lies in the program's resources, under the qrc:/ root that is added as an
// import path.
const QUrl mainWindowUrl(QStringLiteral("qrc:/Brevora/App/Main.qml"));
// Module names the singletons are registered under at version 1.0: AppData in the common module,
// the rest in the shell module.
const char shellModule[] = "Brevora.App";
const char commonModule[] = "Brevora.Common";

// Control+Meta+D; the same combination goes to the global hot key and to HotKeyText, so the label
// shows what is registered.
constexpr QKeyCombination addLinkHotKey(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_D);

void refreshLibraryInBackground(ArticleCache &store)
{
    // Runs on a pool thread and returns at once; the captured pointer needs the store to outlive
    // the task, which the destructor's waitForDone provides.
    QThreadPool::globalInstance()->start([library = &store] {
        library->refreshSites();
        library->refreshCategories();
        library->refreshTags();
    });
}

} // namespace

// The hot key is built before HotKeyText, which takes its pointer, and the updater controller
// before the view model that takes its updater; the member order allows both.
BrevoraApp::BrevoraApp(QGuiApplication &application)
    : m_hotKey(platform::GlobalHotKey::create(
          addLinkHotKey,
          QCoreApplication::translate("BrevoraApp", "Add the link on the clipboard to Brevora"))),
      m_hotKeyText(std::make_unique<HotKeyText>(addLinkHotKey, m_hotKey.get())),
      m_updaterController(std::make_unique<UpdaterController>(std::make_unique<platform::Updater>(
          platform::Updater::builtInFeedUrl(), platform::Updater::builtInVersion()))),
      m_updateCheck(std::make_unique<CheckForUpdatesViewModel>(&m_updaterController->updater())),
      m_placement(Settings::defaultFilePath())
{
    // Closing the last window ends the program (but see setBackground).
    application.setQuitOnLastWindowClosed(true);
    new FocusLog(application);
    // A hot key press runs the same trigger as the menu and the toolbar.
    connect(m_hotKey.get(), &platform::GlobalHotKey::activated, this, &BrevoraApp::triggerAddLink);

    // A reference into m_core, which is declared first and so outlives every part built over it
    // below.
    ArticleCache &store = m_core.store();
    m_addLinkFlow = std::make_unique<AddLinkFlow>(m_appData, store);
    m_readingQueue = std::make_unique<ReadingQueueStatus>(store, m_core.settings(), m_core.keyStore());
    m_reading = std::make_unique<ReadingContext>(store, m_core.settings(), m_core.keyStore());
    // The reading context and AppData both get the same queue status, which stays owned by
    // m_readingQueue.
    m_reading->setReadingQueue(m_readingQueue.get());
    m_appData.setReadingQueue(m_readingQueue.get());
    m_library = std::make_unique<SidebarModel>(store, m_appData);
    // The index of the article text is opened, and built when it must be, away from the window's thread.
    QThreadPool::globalInstance()->start([&store] { store.keepSearchIndex(platform::cachesFolder()); });
    // The library path is passed as a function, not a string, so each read of the About places
    // asks the store for its current database path.
    m_about = std::make_unique<AboutInfo>(
        platform::Updater::builtInVersion(), [&store] { return store.databasePath(); },
        Settings::defaultFilePath(), platform::cachesFolder());
    // One line once the sidebar first shows the library: the moment a user (or a test driving the window)
    // can pick from it.
    connect(
        m_library.get(), &SidebarModel::groupingsApplied, this,
        [this] {
            // With SingleShotConnection the line is logged on the first groupingsApplied only;
            // later regroupings log nothing.
            qCInfo(appLog).noquote() << QStringLiteral("Library shown: %1 lines.").arg(m_library->rowCount());
        },
        Qt::SingleShotConnection);

    // The program's QML modules lie at the root of its resources; they import one another from there.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    // Made after the engine's import path and provider are set, and handed the engine by
    // reference.
    m_settingsWindow = std::make_unique<SettingsWindowController>(m_engine, Settings::defaultFilePath(),
                                                                  m_core.settings(), m_core.keys());
    // Commands get their two actions as functions: the first runs triggerAddLink, the second the
    // background refresh of sites, categories and tags.
    m_commands = std::make_unique<Commands>(
        m_core.settings(), m_core.keys(), *m_settingsWindow,
        Commands::Actions{[this] { triggerAddLink(); }, [&store] { refreshLibraryInBackground(store); }});
    m_exchange = std::make_unique<ExchangeController>(store);
    // DesktopIntegration never sees the window itself: it gets one function that shows it and one
    // that reports whether it is active and which article is selected, a missing window counting
    // as not active.
    m_desktop = std::make_unique<DesktopIntegration>(
        m_appData, *m_addLinkFlow, *m_reading, *m_exchange,
        DesktopIntegration::Window{
            [this] { showMainWindow(); },
            [this] {
                QQuickWindow *window = mainWindow();
                return WindowState{window != nullptr && window->isActive(), m_appData.selectedArticleUrl()};
            }});
    m_desktop->followQueue(*m_readingQueue);
    // Whenever "Start at login" changes, the quit-on-last-window rule is worked out again.
    connect(&m_core.settings(), &Settings::startAtLoginChanged, this, &BrevoraApp::updateQuitOnLastWindow);
    // Articles an import brings in are handed to the reading queue.
    connect(m_exchange.get(), &ExchangeController::imported, m_readingQueue.get(),
            &ReadingQueueStatus::askToRead);
    // Registration comes after every object it exposes exists and before any QML is loaded.
    registerSingletons();
}

BrevoraApp::~BrevoraApp()
{
    // Writes still running on the thread pool end while the store is there.
    QThreadPool::globalInstance()->waitForDone();
}

void BrevoraApp::registerSingletons()
{
    // The registered instances stay owned here; QML works with the same objects the C++ side uses.
    qmlRegisterSingletonInstance(commonModule, 1, 0, "AppData", &m_appData);
    qmlRegisterSingletonInstance(shellModule, 1, 0, "ColorScheme", &m_colorScheme);
    qmlRegisterSingletonInstance(shellModule, 1, 0, "Commands", m_commands.get());
    qmlRegisterSingletonInstance(shellModule, 1, 0, "Exchange", m_exchange.get());
    qmlRegisterSingletonInstance(shellModule, 1, 0, "HotKey", m_hotKeyText.get());
    qmlRegisterSingletonInstance(shellModule, 1, 0, "About", m_about.get());
}

bool BrevoraApp::loadMainWindow(bool shown)
{
    // Set before load so Main.qml's root gets the three models when it is created.
    m_engine.setInitialProperties(
        {{QStringLiteral("libraryModel"), QVariant::fromValue(m_library.get())},
         {QStringLiteral("reading"), QVariant::fromValue(m_reading.get())},
         {QStringLiteral("updateCheck"), QVariant::fromValue(m_updateCheck.get())}});
    m_engine.load(mainWindowUrl);
    // No root object means Main.qml could not be loaded or built; the caller decides what false
    // leads to.
    if (m_engine.rootObjects().isEmpty()) {
        return false;
    }
    // The window is shown once it has its place, so it never appears larger than its screen.
    if (QQuickWindow *window = mainWindow()) {
        m_placement.place(*window);
        window->setVisible(shown);
        // The place is remembered when the program is about to quit; with the window as context
        // the connection goes away if the window is destroyed first.
        connect(qApp, &QCoreApplication::aboutToQuit, window,
                [this, window] { m_placement.remember(*window); });
        m_frames = FrameRecorder::startIfRequested(*window);
    }
    // Articles that wait to be read (an import's, or those a quit program left) are read in the background.
    m_readingQueue->start();
    return true;
}

QQuickWindow *BrevoraApp::mainWindow() const
{
    const QList<QObject *> roots = m_engine.rootObjects();
    // The first root is taken as the main window; a first root that is not a QQuickWindow also
    // gives null.
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
}

void BrevoraApp::showMainWindow()
{
    // A missing window is loaded hidden, so both a fresh and an existing window take the same path
    // to being shown below.
    if (mainWindow() == nullptr && !loadMainWindow(false)) {
        qCWarning(appLog, "The main window could not be built.");
        return;
    }
    QQuickWindow *window = mainWindow();
    // Clears only the minimized bit, keeping maximized or full-screen states, so the window comes
    // back as it was.
    if (window->windowState() & Qt::WindowMinimized) {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    }
    window->setVisible(true);
    window->raise();
    window->requestActivate();
    qCInfo(appLog, "Main window raised");
}

void BrevoraApp::setBackground(bool background)
{
    m_background = background;
    // Takes effect at once; a later change of the setting recomputes it through the same method.
    updateQuitOnLastWindow();
}

void BrevoraApp::updateQuitOnLastWindow()
{
    // A program started at login in the background keeps running for its hot key; otherwise closing the
    // last window ends it.
    qApp->setQuitOnLastWindowClosed(!(m_background && m_core.settings().startAtLogin()));
}

void BrevoraApp::serve(platform::ApplicationService &service)
{
    connect(&service, &platform::ApplicationService::activateRequested, this, &BrevoraApp::showMainWindow);
    connect(&service, &platform::ApplicationService::openRequested, this, &BrevoraApp::openLinks);
    // Named actions have no handler: each is only logged.
    connect(&service, &platform::ApplicationService::actionRequested, this, [](const QString &name) {
        qCInfo(appLog).noquote() << QStringLiteral("No action named %1").arg(name);
    });
}

void BrevoraApp::openLinks(const QStringList &links)
{
    // Command-line and bus links go through DesktopIntegration, which owns their handling.
    m_desktop->openLinks(links);
}

void BrevoraApp::triggerAddLink()
{
    // Returns once the flow has started; its outcome arrives through the flow's signals and
    // alerts.
    m_addLinkFlow->trigger();
}

} // namespace brevora
