#include "ui/reading/SearchBarToggle.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace brevora {

SearchBarToggle::SearchBarToggle(QObject *parent) : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

void SearchBarToggle::setShown(bool shown)
{
    if (m_shown == shown) {
        return;
    }
    m_shown = shown;
    emit shownChanged();
}

bool SearchBarToggle::isToggleKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return event.key() == Qt::Key_F && modifiers.testFlag(Qt::ControlModifier) &&
           !modifiers.testFlag(Qt::ShiftModifier);
}

bool SearchBarToggle::eventFilter(QObject *watched, QEvent *event)
{
    // A key press reaches the window first and then the focused item; it counts once, at the window.
    if (event->type() == QEvent::KeyPress && watched->isWindowType() &&
        isToggleKey(*static_cast<QKeyEvent *>(event))) {
        setShown(true);
        emit requested();
        return true;
    }
    return false;
}

} // namespace brevora
