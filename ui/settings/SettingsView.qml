import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Brevora.Common
import Brevora.Settings

// The settings form: the reader's appearance, the model service and the key.
ScrollView {
    id: root

    // What the form edits and the key it checks, as the program made them.
    required property SettingsForm form
    required property APIKeyEditor apiKeyEditor
    readonly property alias keyEditor: keyEditor
    signal closeRequested

    contentWidth: availableWidth

    Dialog {
        id: apiKeyAlert
        objectName: "apiKeyRequiredAlert"
        // At the top of the window, clear of the key field at its foot.
        parent: Overlay.overlay
        x: Math.round((parent.width - width) / 2)
        y: 16
        modal: true
        focus: true
        title: qsTr("API Key Required")
        standardButtons: Dialog.Ok
        visible: form.showAPIKeyAlert
        onClosed: {
            form.showAPIKeyAlert = false;
            keyEditor.focusKeyField();
        }
        AcceptOnReturn {
            dialog: apiKeyAlert
        }
        Label {
            text: qsTr("Please enter your OpenAI API key.")
        }
    }

    // A key just saved may list the service's models.
    Connections {
        target: root.apiKeyEditor
        function onCheckFinished(accepted) {
            if (accepted)
                root.form.formShown();
        }
    }

    // A new model list must not take away what the person is typing in the model field.
    Connections {
        target: root.form
        function onModelChoicesChanged() {
            const typed = modelPicker.editText;
            Qt.callLater(() => {
                modelPicker.editText = modelPicker.activeFocus ? typed : root.form.settings.openAIModel;
            });
        }
    }

    FolderDialog {
        id: syncFolderDialog
        title: qsTr("Sync folder")
        onAccepted: form.setSyncFolder(selectedFolder)
    }

    // The window shows the form (again): ask for a missing key and show the stored one masked.
    function windowShown() {
        keyEditor.hideKey();
        keyEditor.focusKeyField();
        keyEditor.editor.editorShown();
        form.formShown();
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        GroupBox {
            title: qsTr("Appearance")
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 0

            ColumnLayout {
                anchors.fill: parent
                spacing: 10

                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        objectName: "fontSizeLabel"
                        text: form.fontSizeText
                    }
                    Slider {
                        objectName: "fontSizeSlider"
                        Accessible.name: qsTr("Font Size")
                        Layout.fillWidth: true
                        from: 8
                        to: 30
                        live: true
                        stepSize: 0.1
                        value: form.settings.fontSize
                        onMoved: form.setFontSize(value)
                        onPressedChanged: form.settings.updateFont()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: qsTr("Font Family")
                    }
                    ComboBox {
                        objectName: "fontFamilyPicker"
                        Accessible.name: qsTr("Font Family")
                        Layout.fillWidth: true
                        model: form.fontFamilies
                        currentIndex: form.fontFamilies.indexOf(form.settings.fontFamily)
                        // A family that is not installed is still named.
                        displayText: currentIndex >= 0 ? currentText : form.settings.fontFamily
                        onActivated: form.settings.fontFamily = currentText
                    }
                }
                Label {
                    objectName: "fontFamilyNote"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: form.fontFamilyNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    opacity: 0.8
                }

                ColumnLayout {
                    spacing: 2
                    Layout.fillWidth: true
                    Label {
                        objectName: "lineSpaceLabel"
                        text: form.lineSpaceText
                    }
                    Slider {
                        objectName: "lineSpaceSlider"
                        Accessible.name: qsTr("Line Spacing")
                        Layout.fillWidth: true
                        from: 0
                        to: 20
                        live: true
                        stepSize: 1
                        value: form.settings.lineSpace
                        onMoved: form.setLineSpace(value)
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        text: qsTr("Reader Theme")
                    }
                    ComboBox {
                        objectName: "readerThemePicker"
                        Layout.fillWidth: true
                        Accessible.name: qsTr("Reader Theme")
                        model: form.readerThemes
                        currentIndex: form.readerThemeIndex
                        onActivated: index => form.setReaderTheme(index)
                    }
                }
            }
        }

        GroupBox {
            title: qsTr("OpenAI")
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12

            GridLayout {
                anchors.fill: parent
                columns: 2
                columnSpacing: 10

                Label {
                    text: qsTr("Model")
                }
                ComboBox {
                    id: modelPicker
                    objectName: "modelPicker"
                    Accessible.name: qsTr("Model")
                    Layout.fillWidth: true
                    editable: true
                    model: form.modelChoices
                    currentIndex: form.modelIndex
                    Component.onCompleted: editText = form.settings.openAIModel
                    onActivated: editText = form.finishModelEdit(currentText)
                    onAccepted: editText = form.finishModelEdit(editText)
                    onActiveFocusChanged: {
                        if (!activeFocus)
                            editText = form.finishModelEdit(editText);
                    }
                }

                Label {
                    objectName: "modelListNote"
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: form.modelListNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    opacity: 0.8
                }

                Label {
                    text: qsTr("API Base URL")
                }
                TextField {
                    id: baseUrlField
                    objectName: "baseUrlField"
                    Accessible.name: qsTr("API Base URL")
                    Layout.fillWidth: true
                    text: form.settings.openAIBaseURL
                    onEditingFinished: {
                        if (!form.setBaseURL(text))
                            text = form.settings.openAIBaseURL;
                    }
                }
                Label {
                    objectName: "baseUrlProblemLabel"
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    visible: form.baseURLProblem !== ""
                    text: form.baseURLProblem
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "#b91c1c"
                }

                Label {
                    text: qsTr("Sync folder")
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        objectName: "syncFolderLabel"
                        Layout.fillWidth: true
                        elide: Text.ElideMiddle
                        textFormat: Text.PlainText
                        text: form.syncFolderText
                    }
                    Button {
                        text: qsTr("Choose…")
                        Accessible.name: text
                        onClicked: syncFolderDialog.open()
                    }
                    Button {
                        text: qsTr("None")
                        Accessible.name: text
                        enabled: form.settings.syncFolder !== ""
                        onClicked: form.setSyncFolder("")
                    }
                }
            }
        }

        GroupBox {
            title: qsTr("OpenAI API Key")
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12

            EnterOpenAIKeyView {
                id: keyEditor
                anchors.fill: parent
                editor: root.apiKeyEditor
                onCloseRequested: root.closeRequested()
            }
        }

        GroupBox {
            title: qsTr("Desktop")
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 12

            ColumnLayout {
                anchors.fill: parent
                spacing: 6

                CheckBox {
                    objectName: "startAtLoginCheckBox"
                    text: qsTr("Start at login")
                    Accessible.name: text
                    Accessible.description: qsTr("Starts Brevora in the background when you log in, so the hot key works at once")
                    checked: form.startAtLogin
                    // Any way it is flipped (mouse, keyboard, a screen reader's toggle) writes the entry; the
                    // box then shows what was stored, unchanged when writing failed.
                    onCheckedChanged: {
                        if (checked !== form.startAtLogin) {
                            form.setStartAtLogin(checked);
                            checked = Qt.binding(() => form.startAtLogin);
                        }
                    }
                }
                Label {
                    objectName: "startAtLoginProblemLabel"
                    Layout.fillWidth: true
                    visible: form.startAtLoginProblem !== ""
                    text: form.startAtLoginProblem
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "#b91c1c"
                }
            }
        }
    }
}
