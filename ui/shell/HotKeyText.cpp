/*
 * Builds the texts the window shows about the global hot key: key names assembled from the
 * combination's modifiers and key, a Welcome line that quotes them, and a problem text that stays
 * empty only while the hot key object reports itself registered. The hot key's registeredChanged
 * signal is forwarded as problemChanged so that QML rereads the problem text.
 */
#include "ui/shell/HotKeyText.h"

#include "platform/GlobalHotKey.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace brevora {

HotKeyText::HotKeyText(QKeyCombination combination, const platform::GlobalHotKey *hotKey, QObject *parent)
    : QObject(parent), m_combination(combination), m_hotKey(hotKey)
{
    // Without a hot key nothing is connected, and problem keeps returning its warning, which never
    // changes.
    if (m_hotKey != nullptr) {
        connect(m_hotKey, &platform::GlobalHotKey::registeredChanged, this, &HotKeyText::problemChanged);
    }
}

QString HotKeyText::keysOf(QKeyCombination combination)
{
    // Built from the parts, in the order desktop settings show them, so the text does not depend on how the
    // toolkit names the logo key on this platform.
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier) {
        parts.append(QCoreApplication::translate("HotKeyText", "Ctrl"));
    }
    if (modifiers & Qt::AltModifier) {
        parts.append(QCoreApplication::translate("HotKeyText", "Alt"));
    }
    if (modifiers & Qt::ShiftModifier) {
        parts.append(QCoreApplication::translate("HotKeyText", "Shift"));
    }
    if (modifiers & Qt::MetaModifier) {
        parts.append(QCoreApplication::translate("HotKeyText", "Super"));
    }
    // Modifiers always come first, in the fixed order Ctrl, Alt, Shift, Super. For example,
    // Meta+Shift+L becomes "Shift+Super+L". The key itself uses the portable, untranslated name.
    parts.append(QKeySequence(combination.key()).toString(QKeySequence::PortableText));
    return parts.join(u'+');
}

QString HotKeyText::welcomeLine() const
{
    return QCoreApplication::translate("HotKeyText",
                                       "• Or press %1 in any program to add the link you copied.")
        .arg(keys());
}

QString HotKeyText::problem() const
{
    // A null hot key counts as unregistered, so the warning is shown.
    if (m_hotKey != nullptr && m_hotKey->isRegistered()) {
        return {};
    }
    return QCoreApplication::translate("HotKeyText",
                                       "%1 could not be registered with the desktop, so it does not work "
                                       "outside Brevora. Use the '+' button or Ctrl+D here instead.")
        .arg(keys());
}

} // namespace brevora
