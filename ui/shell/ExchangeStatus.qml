import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.App
import Brevora.Common

// What the File menu's import or export is doing, and how it ended: the counts, the entries it skipped,
// or why it failed. Not modal: the window stays in use while the work runs. After an import that added
// links it asks whether to read them now; Return reads them, Escape leaves them for later.
Dialog {
    id: dialog
    objectName: "exchangeStatus"
    anchors.centerIn: Overlay.overlay
    modal: false
    focus: true
    width: Math.min(520, parent ? parent.width - 40 : 520)

    readonly property var queue: AppData.readingQueue
    readonly property string question: queue ? queue.question : ""
    readonly property bool asking: question.length > 0

    // The question outlives a status closed while the import ran.
    onAskingChanged: {
        if (asking && !visible) {
            title = qsTr("Import")
            open()
        }
    }
    onAccepted: if (asking) queue.readNow()
    onRejected: if (asking) queue.readLater()

    footer: DialogButtonBox {
        Button {
            objectName: "exchangeStatusAccept"
            text: dialog.asking ? qsTr("Read Now") : qsTr("Close")
            DialogButtonBox.buttonRole: dialog.asking ? DialogButtonBox.AcceptRole : DialogButtonBox.RejectRole
            Accessible.name: text
        }
        Button {
            objectName: "exchangeStatusLater"
            text: qsTr("Later")
            visible: dialog.asking
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Accessible.name: text
        }
    }

    AcceptOnReturn {
        dialog: dialog
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            BusyIndicator {
                running: Exchange.busy
                visible: running
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                Accessible.name: qsTr("Working")
            }
            Label {
                objectName: "exchangeStatusText"
                Layout.fillWidth: true
                text: Exchange.status
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Label {
            objectName: "readQuestion"
            visible: dialog.asking
            Layout.fillWidth: true
            text: dialog.question
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.bold: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Label {
            visible: Exchange.skipped.length > 0
            text: qsTr("Skipped entries")
            font.bold: true
        }
        ListView {
            id: skippedList
            objectName: "skippedEntries"
            visible: Exchange.skipped.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 180)
            clip: true
            activeFocusOnTab: true
            model: Exchange.skipped
            Accessible.role: Accessible.List
            Accessible.name: qsTr("Skipped entries")
            ScrollBar.vertical: ScrollBar {}
            delegate: Label {
                required property string modelData
                width: ListView.view.width
                text: modelData
                textFormat: Text.PlainText
                elide: Text.ElideRight
                Accessible.name: modelData
            }
        }
    }
}
