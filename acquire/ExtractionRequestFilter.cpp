/*
 * Blocks every request whose resource type is outside a short allow-list, so reads fetch only
 * documents, scripts and the requests scripts make.
 */
#include "acquire/ExtractionRequestFilter.h"

namespace brevora {

bool ExtractionRequestFilter::isNeeded(QWebEngineUrlRequestInfo::ResourceType type)
{
    // Unknown types pass rather than block; any type not listed, including one added to the enum
    // later, falls to default and is blocked.
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeXhr:
    case QWebEngineUrlRequestInfo::ResourceTypeSubResource:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeUnknown:
        return true;
    default:
        return false;
    }
}

void ExtractionRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!isNeeded(info.resourceType())) {
        info.block(true);
    }
}

} // namespace brevora
