import QtQuick
import QtQuick.Controls
import Brevora.App
import Brevora.Common

// The "Check for Updates…" menu item, enabled while the updater can check.
MenuItem {
    id: item
    required property CheckForUpdatesViewModel checkForUpdatesViewModel
    signal resultReady(string message, url releaseUrl)

    text: qsTr("Check for Updates…")
    enabled: checkForUpdatesViewModel.canCheckForUpdates
    onTriggered: checkForUpdatesViewModel.checkForUpdates()

    Connections {
        target: item.checkForUpdatesViewModel
        function onCheckFinished() {
            item.resultReady(item.checkForUpdatesViewModel.resultMessage, item.checkForUpdatesViewModel.releaseUrl)
        }
    }
}
