import QtQuick
import QtWebEngine
import Brevora.Reading

// A web page on screen, set up like the off-screen reader: the readability script runs in every
// frame in its own script world, media waits for the user, and after each page load the page's
// title and readable text are handed to contentReady. A PDF opens in the engine's own viewer, which
// needs plugins on.
WebEngineView {
    id: view

    // Loaded once, when the view is made; a later change does not reload.
    property url pageUrl
    // Shown when there is no pageUrl.
    property string htmlString

    signal contentReady(var result)

    settings.playbackRequiresUserGesture: true
    settings.pluginsEnabled: true
    settings.pdfViewerEnabled: true

    Component.onCompleted: {
        const script = WebViewSupport.readabilityScript();
        if (script !== undefined)
            userScripts.insert(script);
        if (pageUrl.toString() !== "")
            url = pageUrl;
        else if (htmlString !== "")
            loadHtml(htmlString);
    }

    onLoadingChanged: request => {
        if (request.status !== WebEngineView.LoadSucceededStatus)
            return;
        runJavaScript(WebViewSupport.extractionScript, WebViewSupport.scriptWorldId, answer => {
            const content = WebViewSupport.pageContent(answer);
            if (content === undefined)
                console.info("WebView: no readable content in", request.url);
            else
                view.contentReady(content);
        });
    }
}
