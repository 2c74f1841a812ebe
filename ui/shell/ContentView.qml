import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.App
import Brevora.Common
import Brevora.Browser
import Brevora.Reading

// The main window's content: the sidebar column and the detail column. A narrow window folds the sidebar
// away; a toolbar button shows it again.
SplitView {
    id: content
    orientation: Qt.Horizontal

    required property SidebarModel libraryModel
    required property ReadingContext reading

    SidebarFold {
        id: fold
        objectName: "sidebarFold"
        windowWidth: content.width
    }

    // A shortcut into the folded sidebar (Ctrl+L) shows it, so the keyboard never sits in a hidden field.
    Connections {
        target: content.Window.window
        function onActiveFocusItemChanged() {
            for (let item = content.Window.activeFocusItem; item; item = item.parent) {
                if (item === sidebarColumn) {
                    fold.reveal();
                    return;
                }
            }
        }
    }

    ColumnLayout {
        id: sidebarColumn
        objectName: "sidebarColumn"
        visible: fold.sidebarVisible
        SplitView.minimumWidth: 260
        SplitView.preferredWidth: 260
        SplitView.maximumWidth: 400
        spacing: 0

        ToolBar {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                Item { Layout.fillWidth: true }
                ToolButton {
                    objectName: "addLinkButton"
                    icon.source: "image://symbol/plus"
                    icon.color: palette.buttonText
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Add link")
                    Accessible.name: qsTr("Add link")
                    onClicked: Commands.addLink()
                }
            }
        }

        Sidebar {
            id: sidebar
            libraryModel: content.libraryModel
            readingQueue: content.reading.readingQueue
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 150
            Layout.maximumWidth: 400
        }
    }

    ColumnLayout {
        id: detailColumn
        SplitView.minimumWidth: fold.narrow ? 320 : 525
        SplitView.preferredWidth: 960
        SplitView.fillWidth: true
        spacing: 0

        // The welcome view's title; a detail view brings its own toolbar.
        ToolBar {
            Layout.fillWidth: true
            visible: welcome.active
            RowLayout {
                anchors.fill: parent
                SidebarButton {
                    fold: fold
                }
                Label {
                    Layout.fillWidth: true
                    leftPadding: 12
                    text: welcome.item ? welcome.item.navigationTitle : ""
                    font.bold: true
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Shown, and made afresh, whenever no article is selected.
            Loader {
                id: welcome
                anchors.fill: parent
                active: !AppData.hasArticleSelection
                sourceComponent: welcomeComponent
            }

            // One detail view per selected address: another address, or the same one added again, discards
            // the old view and its state.
            Repeater {
                model: AppData.detailViews
                delegate: DetailView {
                    required property var modelData
                    width: parent ? parent.width : 0
                    height: parent ? parent.height : 0
                    articleUrl: modelData.url
                    reading: content.reading
                    hideWebView: AppData.hideWebView
                    onWebViewToggled: AppData.hideWebView = !AppData.hideWebView
                    sidebarFold: fold
                    onOpenSettingsRequested: Commands.openSettingsWindow()
                }
            }
        }
    }

    Component {
        id: welcomeComponent
        WelcomeView {}
    }
}
