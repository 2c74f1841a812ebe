/*
 * Tracks the window width and whether a folded sidebar has been shown. Growing to a wide width
 * clears that flag, so the next narrowing folds the sidebar again.
 */
#include "ui/common/SidebarFold.h"

namespace brevora {

void SidebarFold::setWindowWidth(double width)
{
    if (width == m_windowWidth) {
        return;
    }
    // Example: going from 700 to 900 clears the flag. Going from 700 to 750 keeps the sidebar as
    // the user left it.
    if (!folds(width)) {
        m_shownWhileNarrow = false;
    }
    m_windowWidth = width;
    emit changed();
}

void SidebarFold::toggle()
{
    if (narrow()) {
        m_shownWhileNarrow = !m_shownWhileNarrow;
        emit changed();
    }
}

void SidebarFold::reveal()
{
    // Toggles only when the sidebar is hidden, so a shown sidebar is never folded by the keyboard.
    if (!sidebarVisible()) {
        toggle();
    }
}

} // namespace brevora
