/*
 * Forwards the views' invokable commands: link and refresh go to the callbacks given at
 * construction, font steps to the settings, and the settings window to its controller. The
 * first-appearance check starts a coroutine that waits for the key manager before deciding whether
 * to open settings.
 */
#include "ui/shell/Commands.h"

#include "settings/APIKeyManager.h"
#include "ui/shell/FontSizeSteps.h"
#include "ui/shell/SettingsWindowController.h"

#include <QPointer>

namespace brevora {

namespace {

QCoro::Task<> openSettingsWithoutKey(APIKeyManager &keys, QPointer<SettingsWindowController> settingsWindow)
{
    // The key is read only after the key manager finishes loading; the QPointer check skips the
    // window if it was destroyed in the meantime.
    co_await keys.whenLoaded();
    if (keys.apiKey().isEmpty() && settingsWindow != nullptr) {
        settingsWindow->openSettingsWindow();
    }
}

} // namespace

Commands::Commands(Settings &settings, APIKeyManager &keys, SettingsWindowController &settingsWindow,
                   Actions actions, QObject *parent)
    : QObject(parent), m_settings(settings), m_keys(keys), m_settingsWindow(settingsWindow),
      m_actions(std::move(actions))
{}

void Commands::addLink()
{
    // An action left empty makes its command do nothing.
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

void Commands::resetFontSize()
{
    brevora::resetFontSize(m_settings);
}

void Commands::openSettingsWindow()
{
    m_settingsWindow.openSettingsWindow();
}

void Commands::mainWindowAppeared()
{
    // Later appearances return here, so the check runs at most once per Commands object.
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    // The task is started and not awaited; it goes on after this returns.
    openSettingsWithoutKey(m_keys, &m_settingsWindow);
}

} // namespace brevora
