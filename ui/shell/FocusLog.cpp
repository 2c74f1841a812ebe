#include "ui/shell/FocusLog.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace brevora {

namespace {

Q_LOGGING_CATEGORY(focusLog, "org.brevora.Brevora.focus", QtInfoMsg)

} // namespace

FocusLog::FocusLog(QGuiApplication &application) : QObject(&application)
{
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
    const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
    const int role = accessible ? int(accessible->role()) : -1;
    qCDebug(focusLog).noquote() << QStringLiteral("Focus: \"%1\" (role %2, %3)")
                                       .arg(name)
                                       .arg(role)
                                       .arg(QString::fromUtf8(focused->metaObject()->className()));
}

} // namespace brevora
