import QtQuick
import QtQuick.Controls

// Return (or Enter) takes an open dialog's default button, as Escape dismisses it.
Shortcut {
    required property Dialog dialog
    sequences: ["Return", "Enter"]
    enabled: dialog.opened
    onActivated: dialog.accept()
}
