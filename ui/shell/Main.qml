import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Brevora.App
import Brevora.Common
import Brevora.Browser
import Brevora.Reading

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    // The program gives the window its place on the screen and then shows it.
    width: 1200
    height: 800
    visible: false
    title: "Brevora"

    // What the program hands its views: the sidebar's library, what the detail views read with and the
    // update check of the menu.
    required property SidebarModel libraryModel
    required property ReadingContext reading
    required property CheckForUpdatesViewModel updateCheck

    Action {
        id: addLinkAction
        text: qsTr("Add link")
        shortcut: "Ctrl+D"
        onTriggered: Commands.addLink()
    }
    Action {
        id: refreshDatabaseAction
        text: qsTr("Refresh Database")
        shortcut: "Ctrl+R"
        onTriggered: Commands.refreshDatabase()
    }
    Action {
        id: importAction
        text: qsTr("Import…")
        shortcut: "Ctrl+O"
        enabled: !Exchange.busy
        onTriggered: importDialog.open()
    }
    Action {
        id: exportAction
        text: qsTr("Export…")
        shortcut: "Ctrl+Shift+E"
        enabled: !Exchange.busy
        onTriggered: {
            exportDialog.selectedFile = Exchange.defaultFolder + "/Brevora export"
            exportDialog.open()
        }
    }
    Action {
        id: increaseFontSizeAction
        text: qsTr("Increase Font Size")
        shortcut: "Ctrl++"
        onTriggered: Commands.increaseFontSize()
    }
    Action {
        id: decreaseFontSizeAction
        text: qsTr("Decrease Font Size")
        shortcut: "Ctrl+-"
        onTriggered: Commands.decreaseFontSize()
    }
    Action {
        id: resetFontSizeAction
        text: qsTr("Default Font Size")
        shortcut: "Ctrl+0"
        onTriggered: Commands.resetFontSize()
    }
    // "+" shares its key with "=": Ctrl and that key enlarge the text with or without Shift.
    Shortcut {
        sequences: ["Ctrl+="]
        onActivated: increaseFontSizeAction.trigger()
    }
    Action {
        id: settingsAction
        text: qsTr("Settings")
        shortcut: "Ctrl+,"
        onTriggered: Commands.openSettingsWindow()
    }
    Action {
        id: quitAction
        text: qsTr("Quit")
        shortcut: StandardKey.Quit
        onTriggered: Qt.quit()
    }

    menuBar: MenuBar {
        FittingMenu {
            title: "Brevora"
            CheckForUpdatesView {
                checkForUpdatesViewModel: window.updateCheck
                onResultReady: (message, releaseUrl) => {
                    updateResult.message = message
                    updateResult.releaseUrl = releaseUrl
                    updateResult.open()
                }
                Component.onCompleted: updateResult.viewModel = checkForUpdatesViewModel
            }
            MenuSeparator {}
            ShortcutMenuItem { action: settingsAction }
            MenuSeparator {}
            ShortcutMenuItem { action: quitAction }
        }
        FittingMenu {
            title: qsTr("File")
            ShortcutMenuItem {
                action: addLinkAction
                // The hot key works from any program as well.
                extraShortcutText: HotKey.keys
            }
            ShortcutMenuItem { action: refreshDatabaseAction }
            MenuSeparator {}
            ShortcutMenuItem { action: importAction }
            ShortcutMenuItem { action: exportAction }
        }
        FittingMenu {
            title: qsTr("Format")
            ShortcutMenuItem { action: increaseFontSizeAction }
            ShortcutMenuItem { action: decreaseFontSizeAction }
            ShortcutMenuItem { action: resetFontSizeAction }
        }
        FittingMenu {
            title: qsTr("Help")
            MenuItem {
                objectName: "aboutMenuItem"
                text: qsTr("About Brevora")
                onTriggered: aboutWindow.show()
            }
        }
    }

    AboutWindow {
        id: aboutWindow
    }

    ContentView {
        anchors.fill: parent
        libraryModel: window.libraryModel
        reading: window.reading
    }

    DeletedMessage {
        deletion: window.libraryModel.deletion
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        z: 1
    }

    AppAlert {}

    FileDialog {
        id: importDialog
        objectName: "importDialog"
        title: qsTr("Import")
        acceptLabel: qsTr("Import")
        fileMode: FileDialog.OpenFile
        currentFolder: Exchange.defaultFolder
        nameFilters: Exchange.importNameFilters
        onAccepted: {
            exchangeStatus.title = qsTr("Import")
            exchangeStatus.open()
            Exchange.importFile(selectedFile)
        }
    }

    // The format is the chosen name filter's.
    FileDialog {
        id: exportDialog
        objectName: "exportDialog"
        title: qsTr("Export")
        acceptLabel: qsTr("Export")
        fileMode: FileDialog.SaveFile
        currentFolder: Exchange.defaultFolder
        nameFilters: Exchange.exportNameFilters
        onAccepted: {
            exchangeStatus.title = qsTr("Export")
            exchangeStatus.open()
            Exchange.exportLibrary(selectedFile, selectedNameFilter.index)
        }
    }

    ExchangeStatus {
        id: exchangeStatus
    }

    UpdateResultDialog {
        id: updateResult
        property var viewModel: null
        onOpenReleasePage: if (viewModel) viewModel.openReleasePage()
    }

    // Shown by the program once placed; only the first showing counts.
    onVisibleChanged: if (visible) Commands.mainWindowAppeared()
}
