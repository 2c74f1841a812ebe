import QtQuick
import QtQuick.Controls

// Holds the place of the selected article's detail view (reader and web page), which fills it later.
Rectangle {
    id: slot
    objectName: "articleDetail"
    required property string url
    color: palette.base

    Label {
        anchors.centerIn: parent
        width: parent.width - 40
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideMiddle
        text: slot.url
        color: palette.placeholderText
    }
}
