import QtQuick
import QtQuick.Layouts
import Brevora.Common

// One numbered step of the welcome guide: its symbol, heading and text lines.
RowLayout {
    id: step
    required property string symbol
    required property color tint
    required property string heading
    required property var lines
    required property color textColor
    required property real bodySize

    spacing: 10

    Symbol {
        Layout.alignment: Qt.AlignTop
        name: step.symbol
        tint: step.tint
        size: Math.round(step.bodySize * 22 / 13)
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        spacing: 5

        Text {
            text: step.heading
            color: step.textColor
            font.pixelSize: Math.round(step.bodySize * 15 / 13)
            font.weight: Font.DemiBold
        }
        Repeater {
            model: step.lines
            Text {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                color: step.textColor
                font.pixelSize: step.bodySize
                wrapMode: Text.WordWrap
            }
        }
    }
}
