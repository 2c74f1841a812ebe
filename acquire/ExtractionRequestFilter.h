#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace brevora {

// Lets through only what reading an article needs: the page's document, scripts and the requests
// scripts make. Frames, images, media, fonts, style sheets, plug-in content, prefetches, pings and
// reports are never fetched. A frame's document is not part of the article (the readability script
// reads the top document only, and keeps an embedded video's frame by its address), yet each one costs
// a navigation, often a renderer process of its own, and the load waits for it.
class ExtractionRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    static bool isNeeded(QWebEngineUrlRequestInfo::ResourceType type);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

} // namespace brevora
