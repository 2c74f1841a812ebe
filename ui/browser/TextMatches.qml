import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common
import Brevora.Browser

// The section "In article text" under the sidebar's groups while the search field holds a query: the
// articles whose text matches, best first, each with its snippet, the matches in bold. A tap, Enter or Space
// opens one; Up and Down move between them.
ColumnLayout {
    id: section
    objectName: "textMatches"
    spacing: 2

    required property TextMatchList matches

    // Gives the keyboard to the list, on its first match.
    function focusMatches() {
        list.forceActiveFocus(Qt.TabFocusReason);
    }

    Label {
        objectName: "textMatchesHeading"
        Layout.leftMargin: 8
        Layout.topMargin: 6
        text: qsTr("In article text")
        textFormat: Text.PlainText
        font.bold: true
        font.pixelSize: 14
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Label {
        objectName: "textMatchesStatus"
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        visible: text !== ""
        text: section.matches.status
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        opacity: 0.75
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ListView {
        id: list
        objectName: "textMatchList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredHeight: contentHeight
        clip: true
        model: section.matches
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        activeFocusOnTab: true
        currentIndex: -1
        highlightFollowsCurrentItem: true
        highlightMoveDuration: 0
        highlight: Item {
            FocusFrame {
                anchors.fill: parent
                anchors.margins: 1
                anchors.rightMargin: 4
                visible: list.activeFocus
            }
        }
        Accessible.role: Accessible.List
        Accessible.name: qsTr("In article text")

        onActiveFocusChanged: {
            if (activeFocus && currentIndex < 0 && count > 0)
                currentIndex = 0;
        }
        onCountChanged: {
            if (currentIndex >= count)
                currentIndex = count - 1;
        }
        Keys.onReturnPressed: section.matches.open(currentIndex)
        Keys.onEnterPressed: section.matches.open(currentIndex)
        Keys.onSpacePressed: section.matches.open(currentIndex)

        delegate: Item {
            id: match
            required property int index
            required property string title
            required property string url
            required property string snippet
            required property string plainSnippet

            objectName: "textMatch:" + url
            width: ListView.view.width
            height: lines.implicitHeight + 10
            focus: ListView.isCurrentItem
            Accessible.role: Accessible.ListItem
            Accessible.name: title
            Accessible.description: plainSnippet

            ColumnLayout {
                id: lines
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 1
                Label {
                    Layout.fillWidth: true
                    text: match.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: palette.text
                }
                Label {
                    Layout.fillWidth: true
                    visible: match.snippet !== ""
                    text: match.snippet
                    textFormat: Text.StyledText
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.pixelSize: 11
                    opacity: 0.8
                    color: palette.text
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: {
                    list.currentIndex = match.index;
                    section.matches.open(match.index);
                }
            }
        }
    }
}
