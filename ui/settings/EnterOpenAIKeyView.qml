import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common
import Brevora.Settings

// The key editor: the stored key shown masked as text, and a field for a new key that hides what is typed
// until asked; a new key is checked with the service before it is stored, and the window says it was saved.
ColumnLayout {
    id: root

    required property APIKeyEditor editor
    signal closeRequested

    spacing: 20

    // The key field takes the keyboard focus whenever the window shows the editor.
    function focusKeyField() {
        keyField.forceActiveFocus();
    }
    // What is typed is hidden again each time the window shows the editor.
    function hideKey() {
        showKey.checked = false;
    }

    Connections {
        target: root.editor
        function onCloseRequested() {
            keyField.focus = false;
            root.closeRequested();
        }
    }

    Dialog {
        id: errorAlert
        objectName: "keyErrorAlert"
        anchors.centerIn: Overlay.overlay
        modal: true
        focus: true
        title: qsTr("Error")
        standardButtons: Dialog.Ok
        visible: editor.showErrorAlert
        onClosed: {
            editor.showErrorAlert = false;
            keyField.forceActiveFocus();
        }
        AcceptOnReturn {
            dialog: errorAlert
        }
        Label {
            text: editor.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            width: Math.min(implicitWidth, 360)
        }
    }

    Label {
        objectName: "storedKeyLabel"
        Layout.fillWidth: true
        text: editor.storedKeyText
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        visible: text !== ""
    }

    Label {
        text: qsTr("Enter Your OpenAI API Key")
    }

    RowLayout {
        Layout.fillWidth: true
        TextField {
            id: keyField
            objectName: "apiKeyField"
            Layout.fillWidth: true
            placeholderText: "sk-..."
            Accessible.name: qsTr("API Key")
            echoMode: showKey.checked ? TextInput.Normal : TextInput.Password
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            text: editor.typedKey
            onTextEdited: editor.typedKey = text
            onAccepted: editor.save()
        }
        ToolButton {
            id: showKey
            objectName: "showKeyButton"
            checkable: true
            text: checked ? qsTr("Hide") : qsTr("Show")
            Accessible.name: checked ? qsTr("Hide the key") : qsTr("Show the key")
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
        }
        ToolButton {
            objectName: "apiKeyHelpButton"
            icon.source: "image://symbol/questionmark.circle"
            icon.color: palette.buttonText
            icon.width: 20
            icon.height: 20
            flat: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Get a key")
            Accessible.name: qsTr("Get a key")
            onClicked: editor.openKeyPage()
        }
    }

    Label {
        objectName: "keyStatusLabel"
        Layout.fillWidth: true
        visible: text !== ""
        text: editor.checking ? qsTr("Checking the key with the service…") : editor.savedMessage
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.bold: editor.savedMessage !== ""
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 50
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            Accessible.name: text
            onClicked: editor.cancel()
        }
        Button {
            objectName: "saveButton"
            text: qsTr("Save")
            Accessible.name: text
            enabled: editor.canSave
            onClicked: editor.save()
        }
        Item {
            Layout.fillWidth: true
        }
    }
}
