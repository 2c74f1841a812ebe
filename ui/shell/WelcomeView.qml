import QtQuick
import QtQuick.Layouts
import Brevora.App
import Brevora.Common

// Fills the detail column while no article is selected: a short guide to using the program.
Rectangle {
    id: welcome
    readonly property string navigationTitle: qsTr("Welcome")
    readonly property real bodySize: 15

    color: ColorScheme.welcomeBackground

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 0

        Item { Layout.fillHeight: true }

        Text {
            text: qsTr("Welcome to Brevora")
            color: ColorScheme.welcomeForeground
            font.pixelSize: Math.round(welcome.bodySize * 26 / 13)
            font.bold: true
        }
        Text {
            Layout.bottomMargin: 10
            text: qsTr("How to use this tool")
            color: ColorScheme.welcomeForeground
            font.pixelSize: Math.round(welcome.bodySize * 17 / 13)
            font.weight: Font.DemiBold
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 15

            WelcomeStep {
                Layout.fillWidth: true
                symbol: "1.circle.fill"
                tint: "#0a84ff"
                heading: qsTr("Create a Summary")
                lines: [qsTr("• Copy the URL of the web page or YouTube video you want to summarize."),
                        qsTr("• Click the '+' button on the toolbar to generate a summary."),
                        HotKey.welcomeLine]
                textColor: ColorScheme.welcomeForeground
                bodySize: welcome.bodySize
            }
            WelcomeStep {
                Layout.fillWidth: true
                symbol: "2.circle.fill"
                tint: "#30d158"
                heading: qsTr("Choose a Summary")
                lines: [qsTr("Select a summary from the list on the left. The details of the selected summary will be displayed here.")]
                textColor: ColorScheme.welcomeForeground
                bodySize: welcome.bodySize
            }
            WelcomeStep {
                Layout.fillWidth: true
                symbol: "3.circle.fill"
                tint: "#ff9f0a"
                heading: qsTr("View Highlights")
                lines: [qsTr("Important information and highlights will be automatically marked within the summary details.")]
                textColor: ColorScheme.welcomeForeground
                bodySize: welcome.bodySize
            }
        }

        Text {
            objectName: "hotKeyProblem"
            Layout.fillWidth: true
            Layout.topMargin: 20
            visible: text !== ""
            text: HotKey.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: ColorScheme.welcomeForeground
            font.pixelSize: welcome.bodySize
            font.italic: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item { Layout.fillHeight: true }
    }
}
