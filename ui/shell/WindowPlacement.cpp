/*
 * Saves a window's geometry in the INI preferences file and puts the window back later. It chooses
 * the screen under the saved frame's centre, then shrinks and shifts the frame to fit that
 * screen's available area less the window's frame margins. Without a saved frame, the default size
 * is centred on the window's own screen or on the primary screen. Minimised, maximised and
 * full-screen states are never saved.
 */
#include "ui/shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <algorithm>

namespace brevora {

namespace {

// The start that puts a span of the given length inside [low, high], as near wanted as can be; the low end
// when it does not fit.
int placeWithin(int wanted, int length, int low, int high)
{
    // For example, wanted 1800, length 400 and range [0, 1920] give min(1800, 1520) = 1520. A
    // length of 2000 gives high − length = −80, so the low end 0 is used.
    return std::max(low, std::min(wanted, high - length));
}

} // namespace

QRect WindowPlacement::fit(const std::optional<QRect> &stored, const QRect &available, const QMargins &frame)
{
    // The room never falls below 1, so margins larger than the screen cannot produce an empty or
    // negative size.
    const QSize room(std::max(1, available.width() - frame.left() - frame.right()),
                     std::max(1, available.height() - frame.top() - frame.bottom()));
    const QSize wanted = stored && stored->isValid() ? stored->size() : defaultSize;
    // Each dimension is clamped on its own. For example, a stored 2000×900 in a room of 1900×1000
    // becomes 1900×900.
    const QSize size = wanted.boundedTo(room);
    const QPoint start =
        stored && stored->isValid()
            ? stored->topLeft()
            : available.topLeft() + QPoint(frame.left() + (room.width() - size.width()) / 2,
                                           frame.top() + (room.height() - size.height()) / 2);
    // The upper bound is the available right edge minus the right margin, so the window plus its
    // frame stays on the screen.
    const int x = placeWithin(start.x(), size.width(), available.left() + frame.left(),
                              available.left() + available.width() - frame.right());
    const int y = placeWithin(start.y(), size.height(), available.top() + frame.top(),
                              available.top() + available.height() - frame.bottom());
    return QRect(QPoint(x, y), size);
}

WindowPlacement::WindowPlacement(QString preferencesFile) : m_preferencesFile(std::move(preferencesFile)) {}

std::optional<QRect> WindowPlacement::stored() const
{
    const QVariant value = QSettings(m_preferencesFile, QSettings::IniFormat).value(geometryKey);
    const QRect geometry = value.toRect();
    // A missing key gives an invalid QVariant, and a rectangle with no area fails isValid; both
    // return no geometry.
    if (!value.isValid() || !geometry.isValid()) {
        return std::nullopt;
    }
    return geometry;
}

void WindowPlacement::store(const QRect &geometry) const
{
    QSettings preferences(m_preferencesFile, QSettings::IniFormat);
    preferences.setValue(geometryKey, geometry);
}

void WindowPlacement::place(QWindow &window) const
{
    const std::optional<QRect> last = stored();
    // screenAt returns null when the saved centre lies on no current screen, so the fallback
    // screen is used.
    QScreen *screen = last ? QGuiApplication::screenAt(last->center()) : nullptr;
    if (screen == nullptr) {
        screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    }
    // With no screen at all, the window keeps whatever geometry it had.
    if (screen == nullptr) {
        return;
    }
    // The screen is set before the geometry, so the fitted frame is applied on the screen it was
    // computed for.
    window.setScreen(screen);
    window.setGeometry(fit(last, screen->availableGeometry(), window.frameMargins()));
}

void WindowPlacement::remember(const QWindow &window) const
{
    // A maximised or full-screen window's area is the screen's, not one to open at next time.
    switch (window.visibility()) {
    // A minimised window is also skipped, which keeps the last normal geometry saved.
    case QWindow::Minimized:
    case QWindow::Maximized:
    case QWindow::FullScreen:
        return;
    default:
        store(window.geometry());
    }
}

} // namespace brevora
