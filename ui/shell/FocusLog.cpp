/*
 * Logs each change of the application's focus object as its accessible name, accessible role and
 * class name, for following keyboard focus from the log.
 */
#include "ui/shell/FocusLog.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>

namespace brevora {

namespace {

Q_LOGGING_CATEGORY(focusLog, "org.brevora.Brevora.focus", QtInfoMsg)

} // namespace

FocusLog::FocusLog(QGuiApplication &application) : QObject(&application)
{
    // Checked once at construction: turning the category on later logs nothing, since the signal
    // was never connected.
    if (focusLog().isDebugEnabled()) {
        connect(&application, &QGuiApplication::focusObjectChanged, this, &FocusLog::write);
    }
}

void FocusLog::write(QObject *focused)
{
    if (focused == nullptr) {
        return;
    }
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(focused);
    QString name = accessible ? accessible->text(QAccessible::Name) : QString();
    // An editable combo box's text field is announced by the box's name.
    const auto *item = qobject_cast<QQuickItem *>(focused);
    // Only an unnamed item directly inside a combo box borrows the box's name.
    if (name.isEmpty() && item && item->parentItem() && item->parentItem()->inherits("QQuickComboBox")) {
        if (QAccessibleInterface *box = QAccessible::queryAccessibleInterface(item->parentItem())) {
            name = box->text(QAccessible::Name);
        }
    }
    // Objects with no accessible interface log role -1 and an empty name.
    const int role = accessible ? int(accessible->role()) : -1;
    qCDebug(focusLog).noquote() << QStringLiteral("Focus: \"%1\" (role %2, %3)")
                                       .arg(name)
                                       .arg(role)
                                       .arg(QString::fromUtf8(focused->metaObject()->className()));
}

} // namespace brevora
