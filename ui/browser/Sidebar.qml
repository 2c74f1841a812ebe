import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common
import Brevora.Browser

// The left column: the search field, the library by category, site and tag, and the favourites filter.
ColumnLayout {
    id: sidebar
    objectName: "sidebar"
    spacing: 0

    // The library the program keeps, by category, site and tag.
    required property SidebarModel libraryModel
    // The program's reading queue, shown in the footer while it has work; none in a sidebar without one.
    property ReadingQueueStatus readingQueue: null

    function focusSearch() {
        searchField.forceActiveFocus(Qt.ShortcutFocusReason);
        searchField.selectAll();
    }

    Shortcut {
        sequences: ["Ctrl+L", "/"]
        onActivated: sidebar.focusSearch()
    }

    TextField {
        id: searchField
        objectName: "searchField"
        Layout.fillWidth: true
        Layout.margins: 6
        placeholderText: qsTr("Search")
        Accessible.name: qsTr("Search")
        onTextChanged: libraryModel.searchText = text
        Keys.onDownPressed: lines.forceActiveFocus(Qt.TabFocusReason)
    }

    // The articles read now, above the groups, so that a link just added shows at once.
    ColumnLayout {
        objectName: "readingNow"
        visible: readingRepeater.count > 0
        Layout.fillWidth: true
        Layout.leftMargin: 6
        Layout.rightMargin: 10
        spacing: 0

        Label {
            Layout.leftMargin: 2
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            text: qsTr("Reading…")
            font.bold: true
            font.pixelSize: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Repeater {
            id: readingRepeater
            model: sidebar.readingQueue ? sidebar.readingQueue.readingLines : []
            delegate: ArticleRow {
                required property var modelData
                Layout.fillWidth: true
                Layout.preferredHeight: 56
                title: modelData.title
                detail: modelData.site
                url: modelData.url
                isSelected: AppData.selectedArticleUrl === modelData.url
                library: sidebar.libraryModel
                activeFocusOnTab: true
                Accessible.role: Accessible.ListItem
                Accessible.name: qsTr("Reading: %1").arg(modelData.title)
                Keys.onReturnPressed: AppData.selectArticleAt(modelData.url, modelData.title)
                Keys.onEnterPressed: AppData.selectArticleAt(modelData.url, modelData.title)
                FocusFrame {
                    anchors.fill: parent
                    visible: parent.activeFocus
                }
            }
        }
    }

    ListView {
        id: lines
        objectName: "sidebarList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: libraryModel
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        activeFocusOnTab: true
        // The model decides where each key leads; the list only keeps the current line.
        keyNavigationEnabled: false
        currentIndex: -1
        highlightFollowsCurrentItem: true
        highlightMoveDuration: 0
        highlight: Item {
            FocusFrame {
                anchors.fill: parent
                anchors.margins: 1
                anchors.rightMargin: 4
                visible: lines.activeFocus
            }
        }
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Library")

        // When most lines change at once the model resets: the line at the top and the current line are
        // found again, so the list neither jumps to its start nor loses the keyboard's place.
        property int lineAtTop: -1
        property int lineWasCurrent: -1
        Connections {
            target: libraryModel
            function onLinesAboutToReset() {
                lines.lineAtTop = lines.indexAt(0, lines.contentY);
                lines.lineWasCurrent = lines.currentIndex;
            }
            function onLinesReset() {
                const top = libraryModel.lineAfterReset(lines.lineAtTop);
                if (top >= 0)
                    lines.positionViewAtIndex(top, ListView.Beginning);
                lines.currentIndex = libraryModel.lineAfterReset(lines.lineWasCurrent);
            }
        }

        onActiveFocusChanged: {
            if (activeFocus && currentIndex < 0)
                currentIndex = libraryModel.lineAfterStep(-1, 1);
        }
        Keys.onPressed: event => {
            if (!libraryModel.handlesKey(event.key))
                return;
            currentIndex = libraryModel.lineAfterKey(currentIndex, event.key);
            event.accepted = true;
        }
        delegate: SidebarLine {
            width: ListView.view.width
            library: sidebar.libraryModel
        }
    }

    TextMatches {
        id: textMatches
        Layout.fillWidth: true
        // As tall as its matches, up to a little under half the sidebar; the groups keep the rest.
        Layout.fillHeight: false
        Layout.preferredHeight: Math.min(implicitHeight, sidebar.height * 0.45)
        visible: libraryModel.textMatches.active
        matches: libraryModel.textMatches
    }

    Binding {
        target: libraryModel.textMatches
        property: "query"
        value: libraryModel.searchText
    }

    Label {
        objectName: "indexingStatus"
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.topMargin: 4
        visible: text !== ""
        text: libraryModel.textMatches.indexing
        textFormat: Text.PlainText
        font.pixelSize: 11
        opacity: 0.75
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ReadingQueueBar {
        status: sidebar.readingQueue
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 4
        Layout.topMargin: 4
    }

    FavoritesFilter {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 6
        Layout.bottomMargin: 8
    }

    Component.onCompleted: libraryModel.appeared()
}
