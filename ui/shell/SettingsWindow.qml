import QtQuick
import QtQuick.Controls
import Brevora.Settings

// The settings window: the reader settings and the key editor.
ApplicationWindow {
    id: window
    objectName: "settingsWindow"
    title: qsTr("Settings")
    width: 480
    height: 600
    visible: false

    // The program makes the window with what its views edit.
    required property SettingsForm form
    required property APIKeyEditor keyEditor

    Shortcut {
        sequences: [StandardKey.Close, "Escape"]
        onActivated: window.close()
    }

    onVisibleChanged: {
        if (visible)
            settingsView.windowShown();
    }

    SettingsView {
        id: settingsView
        anchors.fill: parent
        form: window.form
        apiKeyEditor: window.keyEditor
        onCloseRequested: window.close()
    }
}
