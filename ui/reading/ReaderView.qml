import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common
import Brevora.Reading

// The summary as selectable styled text, with the in-text search field above it (Ctrl+F shows or
// hides the field; the search text keeps its value and its highlighting either way).
ColumnLayout {
    id: root

    property string content
    property font textFont
    property color foregroundColor: "#374151"
    property string theme
    property real lineSpace
    property string searchText
    readonly property bool showSearchBar: searchToggle.shown
    readonly property alias textItem: textEdit

    spacing: 0

    SearchBarToggle {
        id: searchToggle
    }

    ReaderTextBackend {
        id: backend
        objectName: "readerTextBackend"
        content: root.content
        searchText: root.searchText
        lineSpace: root.lineSpace
        theme: root.theme
        userTextColor: root.foregroundColor
        windowColor: root.palette.window
    }

    ToolBar {
        Layout.fillWidth: true
        visible: searchToggle.shown
        RowLayout {
            anchors.fill: parent
            Item {
                Layout.fillWidth: true
            }
            TextField {
                id: searchField
                objectName: "readerSearchField"
                Layout.preferredWidth: 240
                Layout.rightMargin: 8
                Accessible.name: "Find in summary"
                text: root.searchText
                onTextEdited: root.searchText = text
            }
        }
    }

    ScrollView {
        id: scroll
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: 0
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        background: Rectangle {
            objectName: "readerBackground"
            color: backend.backgroundColor
        }

        TextEdit {
            id: textEdit
            objectName: "readerText"
            width: scroll.availableWidth
            topPadding: 3 + 16
            leftPadding: 16
            rightPadding: 16
            bottomPadding: 16
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            persistentSelection: true
            activeFocusOnTab: true
            Accessible.role: Accessible.StaticText
            Accessible.name: "Summary"
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignLeft
            font.family: root.textFont.family
            font.pointSize: root.textFont.pointSize > 0 ? root.textFont.pointSize : 16
            font.weight: Font.Normal
            color: backend.textColor
            selectionColor: backend.selectionColor
            selectedTextColor: backend.selectedTextColor
            onLinkActivated: link => backend.openLink(link)
            // Only once the text edit is complete: completing it resets its document.
            Component.onCompleted: backend.textDocument = textDocument

            FocusFrame {
                parent: scroll
                anchors.fill: parent
                visible: textEdit.activeFocus
            }

            HoverHandler {
                cursorShape: textEdit.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
        }
    }
}
