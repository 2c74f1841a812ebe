import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Browser

// "Article deleted — Undo" at the foot of the window for a few seconds after a deletion; Undo (or Ctrl+Z)
// brings the article back.
Pane {
    id: message
    required property DeletionUndo deletion

    objectName: "deletedMessage"
    visible: deletion.offered
    padding: 8
    leftPadding: 16
    Accessible.role: Accessible.AlertMessage
    Accessible.name: qsTr("Article deleted — Undo")
    background: Rectangle {
        color: palette.toolTipBase
        border.color: palette.mid
        radius: 8
    }

    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: message.deletion.offered
        onActivated: message.deletion.undo()
    }

    RowLayout {
        spacing: 8
        Label {
            text: qsTr("Article deleted —")
            color: palette.toolTipText
        }
        Button {
            objectName: "undoDeleteButton"
            text: qsTr("Undo")
            flat: true
            font.bold: true
            Accessible.name: qsTr("Undo")
            onClicked: message.deletion.undo()
        }
        ToolButton {
            objectName: "dismissDeletedMessage"
            icon.source: "image://symbol/xmark"
            icon.color: palette.toolTipText
            Accessible.name: qsTr("Dismiss")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Dismiss")
            onClicked: message.deletion.dismiss()
        }
    }
}
