#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brevora {

// Whether the main window shows its sidebar: always while the window is wide enough for the sidebar and
// the detail column side by side; below that the sidebar folds away until the toolbar's button shows it,
// or the keyboard goes into it, and folds again when the window narrows anew.
class SidebarFold : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(bool narrow READ narrow NOTIFY changed)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY changed)

public:
    // The sidebar's width and the detail column's least width with the sidebar beside it.
    static constexpr double narrowBelow = 800;

    static bool folds(double windowWidth) { return windowWidth < narrowBelow; }

    using QObject::QObject;

    double windowWidth() const { return m_windowWidth; }
    void setWindowWidth(double width);
    bool narrow() const { return folds(m_windowWidth); }
    bool sidebarVisible() const { return !narrow() || m_shownWhileNarrow; }

    // The toolbar's button: shows a folded sidebar, or folds it again.
    Q_INVOKABLE void toggle();
    // The keyboard went into the folded sidebar (Ctrl+L to its search field): it is shown.
    Q_INVOKABLE void reveal();

signals:
    void changed();

private:
    double m_windowWidth = 0;
    bool m_shownWhileNarrow = false;
};

} // namespace brevora
