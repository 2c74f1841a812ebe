import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A menu item that shows its action's shortcut on the right, as desktop menus do.
MenuItem {
    id: item
    // A second key that does the same, shown after the action's own.
    property string extraShortcutText: ""

    Accessible.name: text
    contentItem: RowLayout {
        spacing: 24
        Label {
            Layout.fillWidth: true
            text: item.text
            color: item.highlighted ? item.palette.highlightedText : item.enabled ? item.palette.windowText : item.palette.mid
        }
        Label {
            text: [item.action && item.action.shortcut ? shortcutText.nativeText : "", item.extraShortcutText]
                      .filter(part => part !== "").join(", ")
            color: item.palette.mid
        }
    }

    Shortcut {
        id: shortcutText
        enabled: false
        sequence: item.action ? item.action.shortcut : ""
    }
}
