#include "ui/shell/Commands.h"

#include "settings/APIKeyManager.h"
#include "ui/shell/FontSizeSteps.h"
#include "ui/shell/SettingsWindowController.h"

#include <QJSEngine>
#include <QPointer>

namespace brevora {

namespace {

Commands *current = nullptr;

QCoro::Task<> openSettingsWithoutKey(QPointer<SettingsWindowController> settingsWindow)
{
    APIKeyManager &keys = APIKeyManager::instance();
    co_await keys.whenLoaded();
    if (keys.apiKey().isEmpty() && settingsWindow != nullptr) {
        settingsWindow->openSettingsWindow();
    }
}

} // namespace

Commands::Commands(Settings &settings, SettingsWindowController &settingsWindow, Actions actions,
                   QObject *parent)
    : QObject(parent), m_settings(settings), m_settingsWindow(settingsWindow), m_actions(std::move(actions))
{
    current = this;
}

Commands::~Commands()
{
    if (current == this) {
        current = nullptr;
    }
}

Commands *Commands::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(current, QJSEngine::CppOwnership);
    return current;
}

void Commands::addLink()
{
    if (m_actions.addLink) {
        m_actions.addLink();
    }
}

void Commands::refreshDatabase()
{
    if (m_actions.refreshDatabase) {
        m_actions.refreshDatabase();
    }
}

void Commands::increaseFontSize()
{
    brevora::increaseFontSize(m_settings);
}

void Commands::decreaseFontSize()
{
    brevora::decreaseFontSize(m_settings);
}

void Commands::openSettingsWindow()
{
    m_settingsWindow.openSettingsWindow();
}

void Commands::mainWindowAppeared()
{
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    openSettingsWithoutKey(&m_settingsWindow);
}

} // namespace brevora
