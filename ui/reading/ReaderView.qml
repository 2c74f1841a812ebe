import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common
import Brevora.Reading

// The summary as selectable styled text in a centred column, under a line of facts about the article,
// with the find bar above it (hidden until Ctrl+F asks for it; Escape closes it and clears the marks).
ColumnLayout {
    id: root

    property string content
    property font textFont
    property color foregroundColor: "#374151"
    property string theme
    property real lineSpace
    property string searchText
    // The site, date added, category and tags; empty hides the line.
    property string facts
    readonly property bool showSearchBar: searchToggle.shown
    readonly property alias textItem: textEdit

    // The link to the original page was chosen.
    signal originalRequested

    spacing: 0

    function closeFindBar() {
        searchToggle.shown = false;
        root.searchText = "";
        textEdit.deselect();
        textEdit.forceActiveFocus(Qt.OtherFocusReason);
    }

    // Opens the find bar on the words, leaving the keyboard where it is.
    function openFindBar(words) {
        searchToggle.shown = true;
        root.searchText = words;
    }

    function showCurrentMatch() {
        if (!searchToggle.shown || backend.currentMatchStart < 0)
            return;
        textEdit.select(backend.currentMatchStart, backend.currentMatchEnd);
        const place = textEdit.positionToRectangle(backend.currentMatchStart);
        const flick = scroll.contentItem;
        flick.contentY = backend.scrollToShow(place.y + textEdit.y, place.height, flick.contentY,
                                              flick.height, flick.contentHeight);
    }

    SearchBarToggle {
        id: searchToggle
        onRequested: {
            searchField.forceActiveFocus(Qt.ShortcutFocusReason);
            searchField.selectAll();
        }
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
        availableWidth: scroll.availableWidth
        characterWidth: metrics.averageCharacterWidth
        onCurrentMatchChanged: root.showCurrentMatch()
    }

    FontMetrics {
        id: metrics
        font: textEdit.font
    }

    ToolBar {
        objectName: "findBar"
        Layout.fillWidth: true
        visible: searchToggle.shown
        RowLayout {
            anchors.fill: parent
            spacing: 4
            Item {
                Layout.fillWidth: true
            }
            TextField {
                id: searchField
                objectName: "readerSearchField"
                Layout.preferredWidth: 240
                placeholderText: qsTr("Find in summary")
                Accessible.name: qsTr("Find in summary")
                Accessible.description: findCount.text
                text: root.searchText
                onTextEdited: root.searchText = text
                Keys.onReturnPressed: event => (event.modifiers & Qt.ShiftModifier) ? backend.findPrevious()
                                                                                    : backend.findNext()
                Keys.onEnterPressed: event => (event.modifiers & Qt.ShiftModifier) ? backend.findPrevious()
                                                                                   : backend.findNext()
                Keys.onEscapePressed: root.closeFindBar()
            }
            Label {
                id: findCount
                objectName: "findCount"
                Layout.minimumWidth: 72
                text: backend.findStatus
                Accessible.name: text
            }
            ToolButton {
                objectName: "previousMatchButton"
                icon.source: "image://symbol/chevron.up"
                icon.color: palette.buttonText
                enabled: backend.matchCount > 0
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Previous match (Shift+Enter)")
                Accessible.name: qsTr("Previous match")
                onClicked: backend.findPrevious()
            }
            ToolButton {
                objectName: "nextMatchButton"
                icon.source: "image://symbol/chevron.down"
                icon.color: palette.buttonText
                enabled: backend.matchCount > 0
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Next match (Enter)")
                Accessible.name: qsTr("Next match")
                onClicked: backend.findNext()
            }
            ToolButton {
                objectName: "closeFindButton"
                Layout.rightMargin: 8
                icon.source: "image://symbol/xmark"
                icon.color: palette.buttonText
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Close (Escape)")
                Accessible.name: qsTr("Close find bar")
                onClicked: root.closeFindBar()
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

        Column {
            width: scroll.availableWidth
            topPadding: 3 + 16

            Flow {
                objectName: "articleFacts"
                x: backend.textLeft + 16
                width: Math.max(0, backend.textWidth - 32)
                spacing: 8
                visible: root.facts !== ""
                Label {
                    objectName: "factsLine"
                    text: root.facts
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    width: Math.min(implicitWidth, parent.width)
                    color: backend.textColor
                    opacity: 0.75
                    font.pointSize: Math.max(8, textEdit.font.pointSize * 0.8)
                }
                Label {
                    id: originalLink
                    objectName: "originalLink"
                    text: qsTr("Original page ↗")
                    color: backend.linkColor
                    font.pointSize: Math.max(8, textEdit.font.pointSize * 0.8)
                    font.underline: originalPointer.containsMouse || activeFocus
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Link
                    Accessible.name: qsTr("Open the original page")
                    Accessible.onPressAction: root.originalRequested()
                    Keys.onReturnPressed: root.originalRequested()
                    Keys.onSpacePressed: root.originalRequested()
                    MouseArea {
                        id: originalPointer
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.originalRequested()
                    }
                    FocusFrame {
                        anchors.fill: parent
                        anchors.margins: -2
                        visible: originalLink.activeFocus
                    }
                }
            }

            TextEdit {
                id: textEdit
                objectName: "readerText"
                x: backend.textLeft
                width: backend.textWidth
                topPadding: 8
                leftPadding: 16
                rightPadding: 16
                bottomPadding: 16
                readOnly: true
                selectByMouse: true
                selectByKeyboard: true
                persistentSelection: true
                activeFocusOnTab: true
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("Summary")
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
}
