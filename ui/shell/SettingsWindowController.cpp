/*
 * Makes the settings window from QML the first time it is opened, handing it the form and key
 * editor, and keeps that window afterwards. Later opens show, raise and activate the same window
 * with its state intact. The window's geometry is written to the INI preferences file whenever the
 * window is hidden, and again at destruction if it is still visible. When the window is made, the
 * saved geometry is restored if it still touches a screen's available area; otherwise the window
 * is centred at the default size.
 */
#include "ui/shell/SettingsWindowController.h"

#include "ui/common/AppLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>

namespace brevora {

namespace {

QString frameKey(const QString &name)
{
    // For example, "Settings" gives the key "WindowFrames/Settings".
    return QStringLiteral("WindowFrames/") + name;
}

// A saved frame is used only when it still fits on one of the screens.
bool isOnAScreen(const QRect &frame)
{
    // A frame that overlaps any screen only partly still counts. A frame saved on a monitor that
    // is no longer attached fails this test, and the window is centred instead.
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [&](const QScreen *screen) { return screen->availableGeometry().intersects(frame); });
}

} // namespace

SettingsWindowController::SettingsWindowController(QQmlEngine &engine, QString preferencesFile,
                                                   Settings &settings, APIKeyManager &keys, QObject *parent)
    : QObject(parent), m_engine(engine), m_preferencesFile(std::move(preferencesFile)),
      m_form(settings, keys), m_keyEditor(keys, settings)
{}

SettingsWindowController::~SettingsWindowController()
{
    if (m_window != nullptr) {
        // A hidden window's frame was saved when it was hidden.
        if (m_window->isVisible()) {
            saveFrame();
        }
        // A non-null QPointer means the window still exists, so it is deleted here together with
        // the controller.
        delete m_window.data();
    }
}

std::optional<QRect> SettingsWindowController::savedFrame(const QString &name) const
{
    const QSettings store(m_preferencesFile, QSettings::IniFormat);
    const QVariant frame = store.value(frameKey(name));
    // A missing key gives an invalid QVariant that cannot convert. A stored rectangle with no area
    // also fails, so either case returns no frame.
    if (!frame.canConvert<QRect>() || !frame.toRect().isValid()) {
        return std::nullopt;
    }
    return frame.toRect();
}

void SettingsWindowController::saveFrame()
{
    QSettings store(m_preferencesFile, QSettings::IniFormat);
    // m_window must be non-null here. The two callers are the destructor, after its own null
    // check, and the window's own visibleChanged handler.
    store.setValue(frameKey(frameName), m_window->geometry());
}

bool SettingsWindowController::createWindow()
{
    // The form and key editor are set as initial properties, so the QML bindings see them from the
    // start rather than after creation.
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/Brevora/App/SettingsWindow.qml")));
    QObject *created = component.createWithInitialProperties(
        {{QStringLiteral("form"), QVariant::fromValue(&m_form)},
         {QStringLiteral("keyEditor"), QVariant::fromValue(&m_keyEditor)}});
    auto *window = qobject_cast<QQuickWindow *>(created);
    // Whatever was made is deleted, and m_window stays null, so the next open tries again from the
    // start.
    if (window == nullptr) {
        qCCritical(appLog).noquote() << "The settings window could not be made:" << component.errorString();
        delete created;
        return false;
    }
    window->setTitle(QCoreApplication::translate("SettingsWindow", "Settings"));
    const auto frame = savedFrame(frameName);
    if (frame && isOnAScreen(*frame)) {
        window->setGeometry(*frame);
    } else {
        // For example, on a 1920×1080 available area the default 480×600 frame is centred near
        // (960, 540). Without a primary screen it stays at the origin.
        QRect centred(QPoint(0, 0), defaultSize);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            centred.moveCenter(screen->availableGeometry().center());
        }
        window->setGeometry(centred);
    }
    // Closing only hides the window; its frame is kept each time it goes away.
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            saveFrame();
        }
    });
    m_window = window;
    emit windowCreated();
    return true;
}

void SettingsWindowController::openSettingsWindow()
{
    // If creation fails, nothing is shown and the call simply returns.
    if (m_window == nullptr && !createWindow()) {
        return;
    }
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

} // namespace brevora
