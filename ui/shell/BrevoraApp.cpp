#include "ui/shell/BrevoraApp.h"

#include "library/ArticleCache.h"
#include "platform/GlobalHotKey.h"
#include "platform/Updater.h"
#include "settings/Settings.h"
#include "ui/common/AppData.h"
#include "ui/common/AppLog.h"
#include "ui/common/SymbolImageProvider.h"
#include "ui/shell/AddLinkFlow.h"
#include "ui/shell/Commands.h"
#include "ui/shell/SettingsWindowController.h"
#include "ui/shell/UpdaterController.h"

#include <QGuiApplication>

namespace brevora {

namespace {

const QUrl mainWindowUrl(QStringLiteral("qrc:/Brevora/App/Main.qml"));

} // namespace

BrevoraApp::BrevoraApp(QGuiApplication &application)
    : m_appData(AppData::instance()), m_hotKey(platform::GlobalHotKey::create(
                                          QKeyCombination(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_D),
                                          QStringLiteral("Add the link on the clipboard to Brevora"))),
      m_updaterController(std::make_unique<UpdaterController>(std::make_unique<platform::Updater>(
          platform::Updater::builtInFeedUrl(), platform::Updater::builtInVersion())))
{
    // Closing the last window ends the program.
    application.setQuitOnLastWindowClosed(true);
    connect(m_hotKey.get(), &platform::GlobalHotKey::activated, this, &BrevoraApp::triggerAddLink);

    m_addLinkFlow = std::make_unique<AddLinkFlow>(m_appData, ArticleCache::shared());

    // The program's QML modules lie at the root of its resources; they import one another from there.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    m_settingsWindow = std::make_unique<SettingsWindowController>(m_engine, Settings::defaultFilePath());
    m_commands = std::make_unique<Commands>(Settings::instance(), *m_settingsWindow,
                                            Commands::Actions{[this] { triggerAddLink(); },
                                                              [] {
                                                                  ArticleCache &store =
                                                                      ArticleCache::shared();
                                                                  store.refreshSites();
                                                                  store.refreshCategories();
                                                                  store.refreshTags();
                                                              }});
}

BrevoraApp::~BrevoraApp() = default;

bool BrevoraApp::loadMainWindow()
{
    m_engine.load(mainWindowUrl);
    return !m_engine.rootObjects().isEmpty();
}

void BrevoraApp::triggerAddLink()
{
    m_addLinkFlow->trigger();
}

} // namespace brevora
