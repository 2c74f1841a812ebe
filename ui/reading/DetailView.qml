import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brevora.Common
import Brevora.Reading

// The selected article: its summary in the reader column and, when the area is wide enough and the
// page is not hidden, its web page beside it; the toolbar, the spinner and the error alert.
Item {
    id: root

    // The selected article's address; each selection makes a new detail view.
    required property string articleUrl
    // What the view reads with: the program's store, settings, key and busy counter.
    required property ReadingContext reading
    // The application-wide flag of the toolbar's web-page item.
    property bool hideWebView: false
    // The window's sidebar fold, for the toolbar's button that shows a folded sidebar; none: no button.
    property SidebarFold sidebarFold: null
    readonly property alias backend: backend

    signal webViewToggled
    // A failure of the key or the service asked for the settings.
    signal openSettingsRequested

    DetailViewBackend {
        id: backend
        reading: root.reading
        articleUrl: root.articleUrl
        availableWidth: root.width
        hideWebView: root.hideWebView
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        DetailToolbar {
            Layout.fillWidth: true
            backend: backend
            sidebarFold: root.sidebarFold
            onWebViewToggled: root.webViewToggled()
        }

        RowLayout {
            id: row
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 1

            Loader {
                id: readerColumn

                // An article opened from a search of its text shows where the words are.
                function openFindBarIfAsked() {
                    const words = AppData.takeFindWords(root.articleUrl);
                    if (words !== "" && item)
                        item.openFindBar(words);
                }

                objectName: "readerColumn"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: backend.readerMinimumWidth
                // A preferred width of its own, not the text's: the text's width follows the column's,
                // and a layout asking it would go round in circles.
                Layout.preferredWidth: backend.readerPreferredWidth
                active: backend.showReaderView
                sourceComponent: ReaderView {
                    content: backend.result
                    textFont: backend.settings.font
                    foregroundColor: backend.settings.foregroundColor
                    theme: backend.settings.readerTheme
                    lineSpace: backend.settings.lineSpace
                    searchText: backend.searchText
                    facts: backend.facts
                    onSearchTextChanged: backend.searchText = searchText
                    onOriginalRequested: backend.openInBrowser()
                    Component.onCompleted: backend.readerAppeared()
                }
                onLoaded: openFindBarIfAsked()

                Connections {
                    target: AppData
                    function onFindRequested() {
                        readerColumn.openFindBarIfAsked();
                    }
                }
            }

            Loader {
                id: webColumn
                objectName: "webColumn"
                Layout.fillHeight: true
                Layout.fillWidth: !backend.webColumnCollapsed
                Layout.minimumWidth: backend.webColumnMinimumWidth
                Layout.maximumWidth: backend.webColumnMaximumWidth
                Layout.preferredWidth: backend.webColumnPreferredWidth
                clip: true
                // A new page view each time the page is shown again from the toolbar.
                active: backend.loadsWebPage
                sourceComponent: WebView {
                    pageUrl: backend.pageUrl
                }
            }
        }
    }

    BusyIndicator {
        objectName: "spinner"
        anchors.centerIn: parent
        running: backend.busy
        opacity: backend.busy ? 1 : 0
        palette.dark: "#0a84ff"
    }

    // Which step of the read runs now, beside the spinner.
    Label {
        objectName: "readingStep"
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height / 2 + 32
        visible: backend.busy && text.length > 0
        text: backend.readingStep
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Dialog {
        id: errorAlert
        objectName: "errorAlert"
        anchors.centerIn: parent
        // The rest of the window stays usable while the alert waits for its OK.
        modal: false
        closePolicy: Popup.CloseOnEscape
        focus: true
        // The message wraps inside the reader rather than widening the alert past it.
        width: Math.min(480, parent.width - 32)
        title: qsTr("Error")
        visible: backend.showErrorAlert
        onClosed: backend.showErrorAlert = false
        footer: DialogButtonBox {
            Button {
                objectName: "errorOpenSettings"
                text: qsTr("Open Settings")
                visible: backend.failureNeedsSettings
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: {
                    errorAlert.close();
                    root.openSettingsRequested();
                }
            }
            Button {
                objectName: "errorRetry"
                text: qsTr("Retry")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: {
                    errorAlert.close();
                    backend.reload();
                }
            }
            Button {
                objectName: "errorOk"
                text: qsTr("OK")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        AcceptOnReturn {
            dialog: errorAlert
        }
        Label {
            text: backend.errorMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            width: errorAlert.availableWidth
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
}
