/*
 * Registers the hot key through the desktop portal's GlobalShortcuts interface as a chain of
 * asynchronous requests. create starts createSession. CreateSession's Response leads to
 * onSessionCreated, which subscribes to Activated and sends BindShortcuts. That request's Response
 * leads to onShortcutsBound, which marks the key registered. Each answer comes on a Request object
 * whose path is predicted from the bus name and a random handle token, so callWithResponse
 * subscribes to it before calling. A failure at any step is only logged, and the key stays
 * unregistered.
 */
#include "platform/PortalHotKey.h"

#include "platform/HotKeyLog.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QKeySequence>
#include <QRandomGenerator>

namespace brevora::platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// The id under which the single shortcut is bound; onActivated filters on it.
const QString shortcutId = QStringLiteral("add-link");

// Mirrors the portal's shortcut entry, an (sa{sv}) struct holding an id and its property map.
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

QString newToken()
{
    // A fixed prefix plus a random 32-bit number in decimal, so the token contains only letters
    // and digits and fits as an object-path element.
    return QStringLiteral("brevora%1").arg(QRandomGenerator::global()->generate());
}

} // namespace

} // namespace brevora::platform

// Needed so that QVariant::fromValue can wrap the shortcut list for the BindShortcuts call.
Q_DECLARE_METATYPE(brevora::platform::PortalShortcut)

namespace brevora::platform {

namespace {

// These streaming operators are what qDBusRegisterMetaType uses to marshal and unmarshal the
// struct.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace

// Builds the portal's trigger text: the modifiers in a fixed order, then the key in lower case,
// all joined with '+'. For example, Ctrl+Shift+K gives CTRL+SHIFT+k.
QString portalTrigger(QKeyCombination combination)
{
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier) {
        parts << QStringLiteral("CTRL");
    }
    if (modifiers & Qt::AltModifier) {
        parts << QStringLiteral("ALT");
    }
    if (modifiers & Qt::ShiftModifier) {
        parts << QStringLiteral("SHIFT");
    }
    if (modifiers & Qt::MetaModifier) {
        parts << QStringLiteral("LOGO");
    }
    // Only the key itself is converted here, since the modifiers have already been named above.
    parts << QKeySequence(combination.key()).toString(QKeySequence::PortableText).toLower();
    return parts.join(u'+');
}

std::unique_ptr<PortalHotKey> PortalHotKey::create(QKeyCombination combination, const QString &description,
                                                   QObject *parent)
{
    // Without a session bus there is no portal to ask; null lets the caller fall back.
    if (!QDBusConnection::sessionBus().isConnected()) {
        return nullptr;
    }
    // The struct and its list must be registered before the first marshalling, which happens in
    // BindShortcuts.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    std::unique_ptr<PortalHotKey> hotKey(new PortalHotKey(combination, description, parent));
    // Returns right after starting the first request; success or failure arrives later through the
    // slots.
    hotKey->createSession();
    return hotKey;
}

PortalHotKey::PortalHotKey(QKeyCombination combination, QString description, QObject *parent)
    : GlobalHotKey(parent), m_combination(combination), m_description(std::move(description))
{}

QString PortalHotKey::requestPath(const QString &token) const
{
    // The unique bus name, such as :1.42, loses its leading colon and has its dots replaced,
    // giving 1_42, the form used in portal request paths.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalHotKey::fail(const QString &reason)
{
    // Only logs; the registered state is left unchanged.
    qCWarning(hotKeyLog).noquote()
        << QStringLiteral("No global hot key: %1; use the menu or the toolbar to add a link.").arg(reason);
}

void PortalHotKey::callWithResponse(const QString &method, const QVariantList &arguments,
                                    const QString &token, const char *responseSlot)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Listen before calling, so a quick answer is not missed.
    bus.connect(portalService, requestPath(token), requestInterface, QStringLiteral("Response"), this,
                responseSlot);
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    // The call's own reply only confirms that the request was accepted, and the result comes later
    // in the Response signal. The watcher reports errors of the call itself.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                if (finished->isError()) {
                    // No portal, or one without global shortcuts, answers the call with an error.
                    fail(QStringLiteral("the desktop portal offers no global shortcuts (%1: %2)")
                             .arg(method, finished->error().message()));
                }
            });
}

void PortalHotKey::createSession()
{
    const QString token = newToken();
    // Two separate tokens: handle_token fixes the request path being listened on, and
    // session_handle_token names the session.
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), newToken()}};
    callWithResponse(QStringLiteral("CreateSession"), {options}, token,
                     SLOT(onSessionCreated(uint, QVariantMap)));
}

void PortalHotKey::onSessionCreated(uint response, const QVariantMap &results)
{
    m_sessionHandle = results.value(QStringLiteral("session_handle")).toString();
    // Response 0 means success. Any other code, or a missing session handle, ends the chain with a
    // warning and leaves the key unregistered.
    if (response != 0 || m_sessionHandle.isEmpty()) {
        qCWarning(hotKeyLog)
            << "The global hot key cannot be registered: the desktop portal opened no session.";
        return;
    }
    // Subscribed before binding, so a press right after the bind is delivered. onActivated filters
    // the signal by session and id.
    QDBusConnection::sessionBus().connect(
        portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
        SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    const QList<PortalShortcut> shortcuts{
        {shortcutId,
         {{QStringLiteral("description"), m_description},
          {QStringLiteral("preferred_trigger"), portalTrigger(m_combination)}}}};
    const QString token = newToken();
    // BindShortcuts takes the session, the shortcuts, a parent window identifier (empty here, for
    // none) and options carrying a fresh handle token.
    callWithResponse(QStringLiteral("BindShortcuts"),
                     {QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QVariant::fromValue(shortcuts),
                      QString(), QVariantMap{{QStringLiteral("handle_token"), token}}},
                     token, SLOT(onShortcutsBound(uint, QVariantMap)));
}

void PortalHotKey::onShortcutsBound(uint response, const QVariantMap &)
{
    // A nonzero response means the binding was declined, so the key stays unregistered.
    if (response != 0) {
        fail(QStringLiteral("the binding through the desktop portal was declined"));
        return;
    }
    qCInfo(hotKeyLog) << "Global hot key registered through the desktop portal.";
    setRegistered(true);
}

void PortalHotKey::onActivated(const QDBusObjectPath &session, const QString &id, qulonglong,
                               const QVariantMap &)
{
    // Activated arrives for every session on the portal, so only this session's shortcut emits
    // activated.
    if (session.path() == m_sessionHandle && id == shortcutId) {
        emit activated();
    }
}

} // namespace brevora::platform
