import QtQuick
import QtQuick.Controls
import Brevora.App
import Brevora.Common
import Brevora.Browser
import Brevora.Reading

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1200
    height: 800
    visible: true
    title: "Brevora"

    // What the program hands its views: the sidebar's library, what the detail views read with and the
    // update check of the menu.
    required property SidebarModel libraryModel
    required property ReadingContext reading
    required property CheckForUpdatesViewModel updateCheck

    Action {
        id: addLinkAction
        text: "Add link"
        shortcut: "Ctrl+D"
        onTriggered: Commands.addLink()
    }
    Action {
        id: refreshDatabaseAction
        text: "Refresh Database"
        shortcut: "Ctrl+R"
        onTriggered: Commands.refreshDatabase()
    }
    Action {
        id: increaseFontSizeAction
        text: "Increase Font Size"
        shortcut: "Ctrl++"
        onTriggered: Commands.increaseFontSize()
    }
    Action {
        id: decreaseFontSizeAction
        text: "Decrease Font Size"
        shortcut: "Ctrl+-"
        onTriggered: Commands.decreaseFontSize()
    }
    Action {
        id: resetFontSizeAction
        text: "Default Font Size"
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
        text: "Settings"
        shortcut: "Ctrl+,"
        onTriggered: Commands.openSettingsWindow()
    }
    Action {
        id: quitAction
        text: "Quit"
        shortcut: StandardKey.Quit
        onTriggered: Qt.quit()
    }

    menuBar: MenuBar {
        Menu {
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
        Menu {
            title: "File"
            ShortcutMenuItem {
                action: addLinkAction
                // The hot key works from any program as well.
                extraShortcutText: HotKey.keys
            }
            ShortcutMenuItem { action: refreshDatabaseAction }
        }
        Menu {
            title: "Format"
            ShortcutMenuItem { action: increaseFontSizeAction }
            ShortcutMenuItem { action: decreaseFontSizeAction }
            ShortcutMenuItem { action: resetFontSizeAction }
        }
        Menu {
            title: "Help"
            MenuItem {
                objectName: "aboutMenuItem"
                text: "About Brevora"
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

    AppAlert {}

    UpdateResultDialog {
        id: updateResult
        property var viewModel: null
        onOpenReleasePage: if (viewModel) viewModel.openReleasePage()
    }

    Component.onCompleted: Commands.mainWindowAppeared()
}
