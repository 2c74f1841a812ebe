import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A menu item that shows its action's shortcut on the right, as desktop menus do.
MenuItem {
    id: item
    contentItem: RowLayout {
        spacing: 24
        Label {
            Layout.fillWidth: true
            text: item.text
            color: item.highlighted ? item.palette.highlightedText : item.enabled ? item.palette.windowText : item.palette.mid
        }
        Label {
            text: item.action && item.action.shortcut ? shortcutText.nativeText : ""
            color: item.palette.mid
        }
    }

    Shortcut {
        id: shortcutText
        enabled: false
        sequence: item.action ? item.action.shortcut : ""
    }
}
