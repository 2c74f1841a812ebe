import QtQuick
import QtQuick.Controls
import Brevora.App
import Brevora.Common

// Shows the application's current alert; dismissing it clears the alert.
Dialog {
    id: alert
    objectName: "appAlert"
    anchors.centerIn: Overlay.overlay
    modal: true
    focus: true
    title: AppData.alertInfo.title
    standardButtons: Dialog.Ok
    width: Math.min(420, parent ? parent.width - 40 : 420)

    Label {
        width: parent.width
        text: AppData.alertInfo.message
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
    }

    AcceptOnReturn {
        dialog: alert
    }

    onClosed: AppData.dismissAlert()

    Connections {
        target: AppData
        function onAlertInfoChanged() {
            if (AppData.hasAlert)
                alert.open()
        }
    }
}
