import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.App

// The main window's content: the sidebar column and the detail column.
SplitView {
    id: content
    orientation: Qt.Horizontal

    ColumnLayout {
        id: sidebarColumn
        SplitView.minimumWidth: 260
        SplitView.preferredWidth: 260
        SplitView.maximumWidth: 400
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                Item { Layout.fillWidth: true }
                ToolButton {
                    objectName: "addLinkButton"
                    icon.source: "image://symbol/plus"
                    ToolTip.visible: hovered
                    ToolTip.text: "Add link"
                    onClicked: Commands.addLink()
                }
            }
        }

        // The sidebar with the grouped library comes here.
        Item {
            id: sidebarSlot
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 150
            Layout.maximumWidth: 400
        }
    }

    ColumnLayout {
        id: detailColumn
        SplitView.minimumWidth: 525
        SplitView.preferredWidth: 960
        SplitView.fillWidth: true
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            Label {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 12
                text: detail.item ? detail.item.navigationTitle : ""
                font.bold: true
            }
        }

        // The detail view of the selected article takes the place of the welcome view once selections exist.
        Loader {
            id: detail
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: welcomeComponent
        }
    }

    Component {
        id: welcomeComponent
        WelcomeView {}
    }
}
