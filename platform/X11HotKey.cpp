/*
 * Registers a global hot key on X11 by grabbing one key on every root window, once per Caps Lock
 * and Num Lock state, and recognizes its presses through a native event filter. create takes the
 * XCB connection from the GUI application. grab turns the Qt key into a keysym, then a keycode and
 * modifier mask, and installs the filter only when every grab succeeds. The filter posts activated
 * through the event loop for matching presses and swallows matching releases. The destructor
 * releases the grabs and the filter only for a registered key, because a failed grab has already
 * released its own.
 */
#include "platform/X11HotKey.h"

#include "platform/HotKeyLog.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <array>
#include <cstdlib>

namespace brevora::platform {

namespace {

constexpr xcb_keysym_t numLockKeysym = 0xff7f;

// The X keysym of a letter or digit key (the only keys the program binds).
xcb_keysym_t keysymFor(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // Lowercase letter keysyms equal their ASCII codes: Qt::Key_D minus Qt::Key_A plus 'a'
        // gives 'd' (0x64).
        return static_cast<xcb_keysym_t>(key - Qt::Key_A + 'a');
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Qt digit keys already carry their ASCII code, which is also the X keysym; Qt::Key_5 is
        // 0x35.
        return static_cast<xcb_keysym_t>(key);
    }
    // A result of 0 means there is no keysym, and grab then refuses the key.
    return 0;
}

std::uint16_t maskFor(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (modifiers & Qt::AltModifier) {
        mask |= XCB_MOD_MASK_1;
    }
    if (modifiers & Qt::MetaModifier) {
        mask |= XCB_MOD_MASK_4; // the Super (logo) key
    }
    return mask;
}

// The modifier bit that Num Lock sets on this display (Mod2 on most, but the keymap decides).
std::uint16_t numLockMask(xcb_connection_t *connection, xcb_key_symbols_t *symbols)
{
    // When no key produces Num Lock, only Caps Lock is ignored.
    xcb_keycode_t *numLockCodes = xcb_key_symbols_get_keycode(symbols, numLockKeysym);
    if (numLockCodes == nullptr) {
        return 0;
    }
    std::uint16_t mask = 0;
    const auto cookie = xcb_get_modifier_mapping(connection);
    if (auto *reply = xcb_get_modifier_mapping_reply(connection, cookie, nullptr)) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        // The mapping holds keycodes_per_modifier slots for each of the 8 modifiers, in the order
        // Shift, Lock, Control, Mod1 to Mod5. The first modifier that holds a Num Lock keycode
        // gives the mask; with Num Lock at index 4 (Mod2) it is 1 << 4 = 0x10.
        for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
            for (int slot = 0; slot < perModifier; ++slot) {
                const xcb_keycode_t code = codes[modifier * perModifier + slot];
                // Zero entries in the mapping are empty slots, and the keycode list ends with a 0.
                for (xcb_keycode_t *candidate = numLockCodes; code != 0 && *candidate != 0; ++candidate) {
                    if (*candidate == code) {
                        mask = static_cast<std::uint16_t>(1U << modifier);
                    }
                }
            }
        }
        // XCB allocates replies with malloc, so they are released with free.
        std::free(reply);
    }
    std::free(numLockCodes);
    return mask;
}

} // namespace

std::unique_ptr<X11HotKey> X11HotKey::create(QKeyCombination combination, QObject *parent)
{
    // Without a GUI application, or on a platform other than X11, there is no native interface and
    // so no hot key.
    auto *x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    std::unique_ptr<X11HotKey> hotKey(new X11HotKey(x11->connection(), parent));
    // The object is returned whether or not the grab succeeded; the outcome goes to setRegistered.
    hotKey->setRegistered(hotKey->grab(combination));
    return hotKey;
}

X11HotKey::X11HotKey(xcb_connection_t *connection, QObject *parent)
    : GlobalHotKey(parent), m_connection(connection)
{}

X11HotKey::~X11HotKey()
{
    // Only a registered key has the filter installed and grabs still held.
    if (isRegistered()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        ungrab();
    }
}

bool X11HotKey::grab(QKeyCombination combination)
{
    const xcb_keysym_t keysym = keysymFor(combination.key());
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(m_connection);
    if (keysym == 0 || symbols == nullptr) {
        qCWarning(hotKeyLog) << "The global hot key cannot be registered: the key has no X keysym.";
        xcb_key_symbols_free(symbols);
        return false;
    }
    xcb_keycode_t *keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
    // When several keys produce the keysym, only the first keycode is grabbed.
    m_keycode = keycodes != nullptr ? keycodes[0] : 0;
    std::free(keycodes);
    // The Caps Lock and Num Lock bits are left out when matching events, so the hot key works with
    // either lock on.
    m_ignoredModifiers = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask(m_connection, symbols));
    xcb_key_symbols_free(symbols);
    if (m_keycode == 0) {
        qCWarning(hotKeyLog)
            << "The global hot key cannot be registered: the keyboard map has no key for it.";
        return false;
    }
    m_modifiers = maskFor(combination.keyboardModifiers());

    // The four lock states are: no lock, Caps Lock only, Num Lock only, and both. For Ctrl+Super
    // (0x44) with Num Lock on Mod2, the grabs use 0x44, 0x46, 0x54 and 0x56.
    const std::array<std::uint16_t, 4> lockStates{
        0, XCB_MOD_MASK_LOCK, static_cast<std::uint16_t>(m_ignoredModifiers & ~XCB_MOD_MASK_LOCK),
        m_ignoredModifiers};
    bool grabbed = true;
    // Each root is recorded before its grabs, so ungrab also covers a screen whose grabs only
    // partly worked.
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); screens.rem > 0;
         xcb_screen_next(&screens)) {
        const xcb_window_t root = screens.data->root;
        m_roots.push_back(root);
        for (const std::uint16_t lockState : lockStates) {
            const auto cookie = xcb_grab_key_checked(m_connection, 1, root,
                                                     static_cast<std::uint16_t>(m_modifiers | lockState),
                                                     m_keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // A checked request waits for the server's answer, so a grab another client already
            // holds shows up here as an error.
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                grabbed = false;
                std::free(error);
            }
        }
    }
    if (!grabbed) {
        qCWarning(hotKeyLog) << "The global hot key cannot be registered: another program holds the key"
                             << QKeyCombination(combination).toCombined();
        // The grabs that did succeed are released before failure is reported.
        ungrab();
        return false;
    }
    // The filter is installed only once every grab has succeeded.
    QCoreApplication::instance()->installNativeEventFilter(this);
    qCInfo(hotKeyLog) << "Global hot key registered through an X11 key grab.";
    return true;
}

void X11HotKey::ungrab()
{
    for (const xcb_window_t root : m_roots) {
        // XCB_MOD_MASK_ANY releases all lock-state grabs for this key on the root in one request.
        xcb_ungrab_key(m_connection, m_keycode, root, XCB_MOD_MASK_ANY);
    }
    m_roots.clear();
    // The ungrab requests are only queued until this flush sends them.
    xcb_flush(m_connection);
}

bool X11HotKey::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client; masking it lets those match like real key
    // events.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    // The lock bits are masked off before the modifiers are compared, and the event window must be
    // one of the grabbed roots.
    const bool ours = key->detail == m_keycode && (key->state & ~m_ignoredModifiers) == m_modifiers &&
                      std::find(m_roots.begin(), m_roots.end(), key->event) != m_roots.end();
    if (!ours) {
        return false;
    }
    if (type == XCB_KEY_PRESS) {
        // Leave the native event handling at once; the action runs from the event loop.
        QMetaObject::invokeMethod(this, &GlobalHotKey::activated, Qt::QueuedConnection);
    }
    // Matching releases are consumed too, so no window in the application sees half of the key.
    return true;
}

} // namespace brevora::platform
