#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWindow;

namespace brevora {

// Where the main window opens: where it was last closed, or centred at its default size, and always
// within the screen it opens on, frame included; the last place is kept in the preferences file under
// "MainWindow/geometry".
class WindowPlacement
{
public:
    static inline const QSize defaultSize{1200, 800};
    static inline const QString geometryKey = QStringLiteral("MainWindow/geometry");

    // The window's own area (frame excluded) for a stored area, or none, on a screen whose free area is
    // available: as large as it was, but no larger than the screen leaves room for with the frame, and moved
    // as little as needed to be whole on the screen.
    static QRect fit(const std::optional<QRect> &stored, const QRect &available, const QMargins &frame);

    explicit WindowPlacement(QString preferencesFile);

    std::optional<QRect> stored() const;
    void store(const QRect &geometry) const;

    // Gives the window its place, on the screen that holds the stored area's centre (else its own screen).
    void place(QWindow &window) const;
    // Keeps the window's area for the next start.
    void remember(const QWindow &window) const;

private:
    QString m_preferencesFile;
};

} // namespace brevora
