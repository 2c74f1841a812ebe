#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace brevora::platform {

// One release announced by an update feed (an RSS 2.0 appcast with the sparkle namespace).
struct AppcastItem
{
    QString title;
    QString version;            // sparkle:version, the build number that orders releases
    QString shortVersionString; // sparkle:shortVersionString, the version shown to people
    QString channel;            // empty for the default channel
    QUrl downloadUrl;           // the enclosure's url; empty for an informational item
    QUrl link;                  // the item's web page

    // What to show to a person: the short version when there is one.
    QString displayVersion() const { return shortVersionString.isEmpty() ? version : shortVersionString; }
    // Where a person gets the release: the download, else the web page.
    QUrl releaseUrl() const { return downloadUrl.isEmpty() ? link : downloadUrl; }
};

// Reads every item of a feed. The versions may be elements of the item or attributes of its enclosure;
// an item without a version is left out. A document that is not a well-formed RSS feed is an error.
Result<QList<AppcastItem>> parseAppcast(const QByteArray &feed);

// The item with the highest version on the default channel, or none.
std::optional<AppcastItem> newestDefaultChannelItem(const QList<AppcastItem> &items);

} // namespace brevora::platform
