import QtQuick

// The frame that shows which item holds the keyboard: drawn over its parent's edge in the system's
// highlight colour.
Rectangle {
    color: "transparent"
    radius: 6
    border.width: 2
    border.color: system.highlight

    SystemPalette {
        id: system
    }
}
