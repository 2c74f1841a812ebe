import QtQuick
import QtQuick.Controls
import Brevora.App
import Brevora.Common

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1200
    height: 800
    visible: true
    title: "Brevora"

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
            ShortcutMenuItem { action: addLinkAction }
            ShortcutMenuItem { action: refreshDatabaseAction }
        }
        Menu {
            title: "Format"
            ShortcutMenuItem { action: increaseFontSizeAction }
            ShortcutMenuItem { action: decreaseFontSizeAction }
        }
    }

    ContentView {
        anchors.fill: parent
    }

    AppAlert {}

    UpdateResultDialog {
        id: updateResult
        property var viewModel: null
        onOpenReleasePage: if (viewModel) viewModel.openReleasePage()
    }

    Component.onCompleted: Commands.mainWindowAppeared()
}
