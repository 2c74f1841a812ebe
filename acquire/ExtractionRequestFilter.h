#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace brevora {

// Lets through only what reading an article needs: documents, frames, scripts and the requests
// scripts make. Images, media, fonts, style sheets, plug-in content, prefetches, pings and reports
// are never fetched.
class ExtractionRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    static bool isNeeded(QWebEngineUrlRequestInfo::ResourceType type);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

} // namespace brevora
