import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common

// The reading queue in the sidebar's footer while it has work: how far it has come ("37 of 1,234"), and
// pause or resume; the one message of a queue the service stopped.
ColumnLayout {
    id: bar
    objectName: "readingQueueBar"
    spacing: 2

    // The program's queue; none in a sidebar made without one.
    property ReadingQueueStatus status: null

    visible: status !== null && status.shown

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        ProgressBar {
            Layout.fillWidth: true
            from: 0
            to: 1
            value: bar.status ? bar.status.fraction : 0
            Accessible.name: qsTr("Reading queue")
            Accessible.description: label.text
        }
        Label {
            id: label
            objectName: "readingQueueProgress"
            text: bar.status ? (bar.status.paused ? qsTr("Paused, %1").arg(bar.status.progressText) : bar.status.progressText) : ""
            font.pointSize: 9
        }
        ToolButton {
            objectName: "readingQueuePauseResume"
            readonly property bool paused: bar.status !== null && bar.status.paused
            icon.source: paused ? "image://symbol/play.fill" : "image://symbol/pause.fill"
            icon.color: palette.buttonText
            icon.width: 14
            icon.height: 14
            text: paused ? qsTr("Resume reading") : qsTr("Pause reading")
            display: AbstractButton.IconOnly
            ToolTip.visible: hovered
            ToolTip.text: text
            Accessible.name: text
            onClicked: paused ? bar.status.resume() : bar.status.pause()
        }
    }
    Label {
        objectName: "readingQueueMessage"
        Layout.fillWidth: true
        visible: text.length > 0
        text: bar.status ? bar.status.message : ""
        wrapMode: Text.Wrap
        font.pointSize: 9
        color: "#c0392b"
    }
}
