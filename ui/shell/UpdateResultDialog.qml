import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common

// What a check for updates found; a newer release is offered as a link to open in the browser.
Dialog {
    id: dialog
    property string message: ""
    property url releaseUrl: ""
    signal openReleasePage()

    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    title: qsTr("Software Update")
    standardButtons: Dialog.Ok
    width: Math.min(420, parent ? parent.width - 40 : 420)

    AcceptOnReturn {
        dialog: dialog
    }

    ColumnLayout {
        width: parent.width
        Label {
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
        }
        Button {
            visible: dialog.releaseUrl.toString().length > 0
            text: qsTr("Download")
            Accessible.name: text
            onClicked: dialog.openReleasePage()
        }
    }
}
