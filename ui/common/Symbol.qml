import QtQuick

// A symbol from the icon table, optionally in a colour ("0a84ff" or a colour name).
Image {
    required property string name
    property string tint: ""
    property int size: 16

    source: "image://symbol/" + name + (tint.length > 0 ? "?color=" + tint : "")
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    fillMode: Image.PreserveAspectFit
}
