import QtQuick
import QtQuick.Controls
import Brevora.Common

// The toolbar button that shows the sidebar a narrow window folded away, and folds it again.
ToolButton {
    id: button
    required property SidebarFold fold

    objectName: "sidebarButton"
    visible: fold.narrow
    icon.source: "image://symbol/sidebar.left"
    icon.color: palette.buttonText
    ToolTip.visible: hovered
    ToolTip.text: fold.sidebarVisible ? qsTr("Hide Sidebar") : qsTr("Show Sidebar")
    Accessible.name: ToolTip.text
    onClicked: fold.toggle()
}
