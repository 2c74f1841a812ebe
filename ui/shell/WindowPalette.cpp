/*
 * Gives every Qt Quick window one fixed palette when it is shown. An application-wide event filter
 * catches Show events and writes each colour role into the window's QML palette object and its
 * inactive and disabled groups.
 */
#include "ui/shell/WindowPalette.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QQuickWindow>

namespace brevora {

namespace {

// A window's palette in QML names each colour role as a property ("windowText" for WindowText), and
// has one colour group per state ("active", "inactive", "disabled").
void setRoles(QObject &target, const QPalette &palette, QPalette::ColorGroup group)
{
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (int index = 0; index < roles.keyCount(); ++index) {
        const auto role = QPalette::ColorRole(roles.value(index));
        // NoRole and the NColorRoles count are enum entries, not colours, so they get no property.
        if (role == QPalette::NoRole || role == QPalette::NColorRoles) {
            continue;
        }
        // An enum key such as "WindowText" becomes the property name "windowText" by lowering its
        // first letter.
        QByteArray name(roles.key(index));
        name[0] = char(QChar::toLower(char16_t(name[0])));
        target.setProperty(name.constData(), palette.color(group, role));
    }
}

} // namespace

WindowPalette::WindowPalette(const QPalette &palette, QObject *parent) : QObject(parent), m_palette(palette)
{
    qGuiApp->installEventFilter(this);
}

void WindowPalette::apply(QQuickWindow &window, const QPalette &palette)
{
    // A window whose palette property is absent or not an object is left unchanged.
    auto *windowPalette = window.property("palette").value<QObject *>();
    if (windowPalette == nullptr) {
        return;
    }
    // The palette object itself receives the Active colours, while its inactive and disabled
    // sub-objects receive theirs.
    setRoles(*windowPalette, palette, QPalette::Active);
    for (const auto &[groupName, group] :
         {std::pair{"inactive", QPalette::Inactive}, std::pair{"disabled", QPalette::Disabled}}) {
        if (auto *colorGroup = windowPalette->property(groupName).value<QObject *>()) {
            setRoles(*colorGroup, palette, group);
        }
    }
}

bool WindowPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *window = qobject_cast<QQuickWindow *>(watched)) {
            apply(*window, m_palette);
        }
    }
    // The base result is returned, so the Show event still reaches the window: the filter only
    // observes and never consumes events.
    return QObject::eventFilter(watched, event);
}

} // namespace brevora
