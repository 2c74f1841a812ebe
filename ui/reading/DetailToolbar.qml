import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common

// The detail view's toolbar: favourite, reload or stop, web page, share.
ToolBar {
    id: bar

    required property var backend
    property SidebarFold sidebarFold: null
    signal webViewToggled

    RowLayout {
        anchors.fill: parent
        spacing: 2

        Loader {
            active: bar.sidebarFold !== null
            visible: active && bar.sidebarFold.narrow
            sourceComponent: SidebarButton {
                fold: bar.sidebarFold
            }
        }

        Item {
            Layout.fillWidth: true
        }
        ToolButton {
            objectName: "favoriteButton"
            icon.source: "image://symbol/" + bar.backend.favoriteSymbol
            icon.color: palette.buttonText
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Favourite")
            Accessible.name: qsTr("Favourite")
            onClicked: bar.backend.toggleFavorite()
        }
        ToolButton {
            objectName: "reloadButton"
            icon.source: "image://symbol/" + bar.backend.reloadSymbol
            icon.color: palette.buttonText
            ToolTip.visible: hovered
            ToolTip.text: bar.backend.busy ? qsTr("Stop") : qsTr("Reload")
            Accessible.name: ToolTip.text
            onClicked: bar.backend.busy ? bar.backend.stop() : bar.backend.reload()
        }
        ToolButton {
            objectName: "webPageButton"
            icon.source: "image://symbol/sidebar.right"
            icon.color: palette.buttonText
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Web page")
            Accessible.name: qsTr("Web page")
            onClicked: bar.webViewToggled()
        }
        ToolButton {
            objectName: "shareButton"
            text: qsTr("Share")
            display: AbstractButton.IconOnly
            icon.source: "image://symbol/square.and.arrow.up"
            icon.color: palette.buttonText
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Share")
            Accessible.name: qsTr("Share")
            onClicked: shareMenu.popup(this, 0, height)

            Menu {
                id: shareMenu
                MenuItem {
                    text: qsTr("Copy Link")
                    onTriggered: bar.backend.copyLink()
                }
                MenuItem {
                    text: qsTr("Open in Browser")
                    onTriggered: bar.backend.openInBrowser()
                }
                MenuItem {
                    text: qsTr("Send by Email")
                    onTriggered: bar.backend.sendByEmail()
                }
            }
        }
    }
}
