import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common
import Brevora.Browser

// A group's line: disclosure, icon, name and article count. A tap toggles the group; a collapsed group
// holding the selected article is shaded; a category takes a dropped article address.
Rectangle {
    id: label
    property int row: -1
    property string family
    property string name
    property int count
    property bool expanded
    property bool holdsSelection
    property string symbol
    property url iconAddress
    property bool acceptsDrop
    property SidebarModel library

    objectName: "group:" + family + ":" + name
    radius: 4
    color: Qt.rgba(0.5, 0.5, 0.5, holdsSelection ? 0.3 : 0)

    RowLayout {
        anchors.fill: parent
        anchors.rightMargin: 8
        spacing: 4

        Symbol {
            name: label.expanded ? "chevron.down" : "chevron.right"
            size: 12
            opacity: 0.6
        }
        Item {
            Layout.leftMargin: 5
            implicitWidth: 18
            implicitHeight: 18
            Symbol {
                anchors.fill: parent
                visible: label.iconAddress.toString() === ""
                name: label.symbol
                size: 18
            }
            Loader {
                anchors.fill: parent
                active: label.iconAddress.toString() !== ""
                sourceComponent: AsyncFavImage {
                    url: label.iconAddress
                }
            }
        }
        Label {
            Layout.fillWidth: true
            text: label.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
        Label {
            text: label.count.toLocaleString(Qt.locale(), "f", 0)
            opacity: 0.7
        }
    }

    TapHandler {
        onTapped: label.library.toggleExpanded(label.row)
    }

    DropArea {
        anchors.fill: parent
        enabled: label.acceptsDrop
        keys: ["text/plain"]
        onDropped: (drop) => {
            const data = drop.formats.indexOf("text/plain") >= 0 ? drop.getDataAsArrayBuffer("text/plain") : null
            label.library.moveArticleToCategory(data, label.name)
        }
    }
}
