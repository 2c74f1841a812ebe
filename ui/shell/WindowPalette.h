#pragma once

#include <QObject>
#include <QPalette>

class QQuickWindow;

namespace brevora {

// Gives every window the program shows one palette, as a window's "palette" set in QML would: the
// controls take it over the style's own. For a scheme the desktop's platform theme does not provide
// (a bare X display has only a light one).
class WindowPalette : public QObject
{
    Q_OBJECT

public:
    explicit WindowPalette(const QPalette &palette, QObject *parent = nullptr);

    static void apply(QQuickWindow &window, const QPalette &palette);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPalette m_palette;
};

} // namespace brevora
