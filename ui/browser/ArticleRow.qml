import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common
import Brevora.Browser

// An article's line: book, title (or address) on up to two lines with its site and date under it, and a faint
// star for favourites. A tap selects it (a line outside the library's list, row -1, by its address); its
// context menu deletes it; in a category it can be dragged onto another category, offering its address as
// text.
Rectangle {
    id: articleRow
    property int row: -1
    property string title
    property string detail
    property string url
    property bool isFavorite
    property bool isSelected
    property bool isMovable
    property SidebarModel library
    readonly property color accent: "#0a84ff"
    // Where the article's read stands: "waiting", "reading", "failed", or empty once it is read.
    readonly property var readingQueue: AppData.readingQueue
    readonly property string readingMark: readingQueue ? (readingQueue.marksRevision, readingQueue.markOf(url)) : ""

    objectName: "article:" + url
    radius: 8
    color: isSelected ? Qt.rgba(0, 0.4, 1, 0.2) : "transparent"
    // The line a context menu belongs to stays marked while the menu is open.
    border.width: menu.visible ? 2 : 0
    border.color: palette.highlight

    RowLayout {
        anchors.fill: parent
        anchors.margins: 4
        spacing: 6

        Symbol {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            name: "book"
            tint: articleRow.isSelected ? articleRow.accent : palette.windowText
        }
        // A small mark at the line's start while the article waits, is read, or failed.
        Label {
            objectName: "readingMark"
            Layout.alignment: Qt.AlignTop
            visible: articleRow.readingMark.length > 0
            text: articleRow.readingMark === "failed" ? "!" : articleRow.readingMark === "reading" ? "…" : "◦"
            font.bold: articleRow.readingMark === "failed"
            color: articleRow.readingMark === "failed" ? "#d70015" : palette.placeholderText
            Accessible.role: Accessible.StaticText
            Accessible.name: articleRow.readingMark === "failed" ? qsTr("Reading failed")
                             : articleRow.readingMark === "reading" ? qsTr("Reading…") : qsTr("Waiting to be read")
            ToolTip.visible: markHover.hovered && articleRow.readingMark === "failed"
            ToolTip.text: articleRow.readingQueue ? articleRow.readingQueue.failureOf(articleRow.url) : ""
            HoverHandler {
                id: markHover
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 1
            Label {
                objectName: "articleTitle"
                Layout.fillWidth: true
                text: articleRow.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                lineHeight: 0.95
                color: articleRow.isSelected ? articleRow.accent : palette.text
            }
            Label {
                objectName: "articleDetail"
                Layout.fillWidth: true
                visible: text !== ""
                text: articleRow.detail
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 11
                color: palette.text
                opacity: 0.7
            }
        }
        Symbol {
            Layout.alignment: Qt.AlignTop
            name: "star.fill"
            opacity: articleRow.isFavorite ? 0.5 : 0
        }
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        drag.target: articleRow.isMovable ? dragged : null
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                menu.popup()
            else if (articleRow.row < 0)
                AppData.selectArticleAt(articleRow.url, articleRow.title)
            else
                articleRow.library.selectArticle(articleRow.row)
        }
    }

    // What a drag carries: the article's address as text.
    Item {
        id: dragged
        Drag.active: pointer.drag.active
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: { "text/plain": articleRow.url }
    }

    Menu {
        id: menu
        MenuItem {
            objectName: "retryReading"
            text: qsTr("Retry Reading")
            visible: articleRow.readingMark === "failed"
            height: visible ? implicitHeight : 0
            icon.source: "image://symbol/arrow.clockwise"
            icon.color: palette.text
            onTriggered: articleRow.readingQueue.retry(articleRow.url)
        }
        MenuItem {
            objectName: "deleteArticle"
            text: qsTr("Delete")
            icon.source: "image://symbol/trash"
            icon.color: palette.text
            onTriggered: articleRow.library.deleteArticle(articleRow.url)
        }
    }
}
