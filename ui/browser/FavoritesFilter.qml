import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common

// The favourites filter: a two-segment control, "star" (favourites only) and "ALL".
Rectangle {
    id: filter
    implicitWidth: segments.implicitWidth + 20
    implicitHeight: segments.implicitHeight + 6
    radius: 8
    color: palette.window
    border.width: 1
    border.color: Qt.rgba(0.5, 0.5, 0.5, 0.1)

    RowLayout {
        id: segments
        anchors.centerIn: parent
        spacing: 2

        // A click never unchecks a segment by itself: the segments show AppData's choice and only ask it to
        // change.
        Button {
            objectName: "favoritesOnly"
            flat: true
            checked: AppData.favouritesOnly
            icon.source: "image://symbol/star"
            icon.color: palette.buttonText
            Accessible.name: qsTr("Favourites only")
            implicitWidth: 64
            onClicked: AppData.setSelectedFilter("star")
        }
        Button {
            objectName: "allArticles"
            flat: true
            checked: !AppData.favouritesOnly
            text: qsTr("ALL")
            Accessible.name: qsTr("All articles")
            implicitWidth: 64
            onClicked: AppData.setSelectedFilter("all")
        }
    }
}
