import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Browser

// The left column: the search field, the library by category, site and tag, and the favourites filter.
ColumnLayout {
    id: sidebar
    objectName: "sidebar"
    spacing: 0

    // The library the program keeps, by category, site and tag.
    required property SidebarModel libraryModel

    TextField {
        id: searchField
        objectName: "searchField"
        Layout.fillWidth: true
        Layout.margins: 6
        placeholderText: "Search"
        onTextChanged: libraryModel.searchText = text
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
        delegate: SidebarLine {
            width: ListView.view.width
            library: sidebar.libraryModel
        }
    }

    FavoritesFilter {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 6
        Layout.bottomMargin: 8
    }

    Component.onCompleted: libraryModel.appeared()
}
