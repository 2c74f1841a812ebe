import QtQuick
import QtQuick.Controls
import Brevora.Browser

// One line of the sidebar: a section heading, a group, or an article of an expanded group.
Item {
    id: line
    required property int index
    required property string kind
    required property string family
    required property string name
    required property int count
    required property bool expanded
    required property bool holdsSelection
    required property string symbol
    required property url iconAddress
    required property bool acceptsDrop
    required property string title
    required property string detail
    required property string url
    required property bool isFavorite
    required property bool isSelected
    required property bool isMovable
    required property SidebarModel library

    // An article's line has room for a title of two lines and its site and date under it.
    height: kind === "header" ? 32 : (kind === "group" ? 28 : 56)

    // The current line holds the list's keyboard focus, so what has the keyboard is the line itself, with its
    // name.
    focus: ListView.isCurrentItem
    Accessible.role: kind === "header" ? Accessible.Heading : Accessible.ListItem
    Accessible.name: kind === "article" ? title : name
    Accessible.description: kind === "article" ? detail : (kind === "group" ? qsTr("%n articles", "", count) : "")

    Label {
        visible: line.kind === "header"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        text: line.name
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 14
    }

    Loader {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        active: line.kind === "group"
        sourceComponent: GroupLabel {
            row: line.index
            family: line.family
            name: line.name
            count: line.count
            expanded: line.expanded
            holdsSelection: line.holdsSelection
            symbol: line.symbol
            iconAddress: line.iconAddress
            acceptsDrop: line.acceptsDrop
            library: line.library
        }
    }

    Loader {
        anchors.fill: parent
        anchors.leftMargin: 26
        anchors.rightMargin: 6
        active: line.kind === "article"
        sourceComponent: ArticleRow {
            row: line.index
            title: line.title
            detail: line.detail
            url: line.url
            isFavorite: line.isFavorite
            isSelected: line.isSelected
            isMovable: line.isMovable
            library: line.library
        }
    }
}
