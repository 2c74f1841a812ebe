import QtQuick
import QtQuick.Controls

// The settings window; the reader settings and the key editor fill it.
ApplicationWindow {
    id: window
    objectName: "settingsWindow"
    title: "Settings"
    width: 480
    height: 600
    visible: false

    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: window.close()
    }

    Label {
        anchors.centerIn: parent
        text: "Settings"
        font.pixelSize: 18
    }
}
