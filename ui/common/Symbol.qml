import QtQuick
import Brevora.Common

// A symbol from the icon table, in the palette's text colour unless given another.
Image {
    required property string name
    property color tint: palette.windowText
    property int size: 16

    source: Symbols.url(name, tint)
    sourceSize: Qt.size(size, size)
    width: size
    height: size
    fillMode: Image.PreserveAspectFit
}
