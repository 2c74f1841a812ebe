import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.App

// The About window: the version, the licence, and where the program keeps its things. Escape closes it.
ApplicationWindow {
    id: window
    objectName: "aboutWindow"
    title: qsTr("About Brevora")
    width: 560
    height: 420
    minimumWidth: 360
    minimumHeight: 300
    visible: false

    Shortcut {
        sequences: [StandardKey.Close, "Escape"]
        onActivated: window.close()
    }

    onVisibleChanged: {
        if (visible) {
            About.refresh();
            closeButton.forceActiveFocus();
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 10

            Image {
                Layout.topMargin: 20
                Layout.alignment: Qt.AlignHCenter
                source: "qrc:/brevora/org.brevora.Brevora.svg"
                sourceSize: Qt.size(64, 64)
                Accessible.ignored: true
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Brevora"
                font.bold: true
                font.pixelSize: 22
            }
            Label {
                objectName: "aboutVersion"
                Layout.alignment: Qt.AlignHCenter
                text: About.versionText
                textFormat: Text.PlainText
            }
            Label {
                objectName: "aboutLicence"
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                text: About.licenceText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                Layout.leftMargin: 20
                Layout.topMargin: 6
                text: qsTr("Where things live")
                font.bold: true
            }
            GridLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                columns: 2
                columnSpacing: 12
                rowSpacing: 6
                Repeater {
                    model: About.places
                    delegate: Label {
                        required property var modelData
                        required property int index
                        Layout.row: index
                        Layout.column: 0
                        Layout.alignment: Qt.AlignTop
                        text: modelData.what
                        textFormat: Text.PlainText
                        opacity: 0.8
                    }
                }
                Repeater {
                    model: About.places
                    delegate: TextEdit {
                        required property var modelData
                        required property int index
                        Layout.row: index
                        Layout.column: 1
                        Layout.fillWidth: true
                        // Selectable, so a path can be copied.
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.WrapAnywhere
                        text: modelData.where
                        textFormat: TextEdit.PlainText
                        color: palette.text
                        selectionColor: palette.highlight
                        selectedTextColor: palette.highlightedText
                        font: closeButton.font
                        activeFocusOnTab: false
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.what + ": " + modelData.where
                    }
                }
            }
            Button {
                id: closeButton
                objectName: "aboutCloseButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                Layout.bottomMargin: 16
                text: qsTr("Close")
                Accessible.name: text
                onClicked: window.close()
                Keys.onReturnPressed: window.close()
                Keys.onEnterPressed: window.close()
            }
        }
    }
}
