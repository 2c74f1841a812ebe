/*
 * Turns an update feed's XML into release items and picks the newest release on the default
 * channel. parseAppcast walks the document with one streaming reader. It checks the rss root,
 * enters each channel element and hands each item element to readItem. readItem consumes that
 * item's children up to its end tag, so the outer loop resumes at the next sibling. Items come
 * back in document order, and newestDefaultChannelItem then orders them by their build versions
 * with compareVersions.
 */
#include "platform/Appcast.h"

#include "platform/VersionComparison.h"

#include <QXmlStreamReader>

namespace brevora::platform {

namespace {

// Elements and attributes are matched by this namespace URI, not by prefix, so a feed may bind
// sparkle to any prefix.
const QString sparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");

// Only http(s) addresses are offered to a person; anything else in a feed is ignored.
QUrl webAddress(const QString &text)
{
    // StrictMode rejects text with characters a URL may not hold instead of repairing it. The
    // check below also requires a host, so a relative or host-less address gives an empty QUrl.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"https" && scheme != u"http")) {
        return {};
    }
    return url;
}

AppcastItem readItem(QXmlStreamReader &reader)
{
    AppcastItem item;
    QString enclosureVersion;
    QString enclosureShortVersion;
    // Each branch must consume its whole element (readElementText or skipCurrentElement) so that
    // the next readNextStartElement sees a sibling. The loop ends at the item's end tag.
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        const bool sparkle = reader.namespaceUri() == sparkleNamespace;
        if (!sparkle && name == u"enclosure") {
            const QXmlStreamAttributes attributes = reader.attributes();
            item.downloadUrl = webAddress(attributes.value(QStringLiteral("url")).toString());
            enclosureVersion = attributes.value(sparkleNamespace, QStringLiteral("version")).toString();
            enclosureShortVersion =
                attributes.value(sparkleNamespace, QStringLiteral("shortVersionString")).toString();
            reader.skipCurrentElement();
        } else if (!sparkle && name == u"title") {
            item.title = reader.readElementText().trimmed();
        } else if (!sparkle && name == u"link") {
            item.link = webAddress(reader.readElementText());
        } else if (sparkle && name == u"version") {
            item.version = reader.readElementText().trimmed();
        } else if (sparkle && name == u"shortVersionString") {
            item.shortVersionString = reader.readElementText().trimmed();
        } else if (sparkle && name == u"channel") {
            item.channel = reader.readElementText().trimmed();
        } else {
            reader.skipCurrentElement();
        }
    }
    // Element values take precedence: the enclosure's attributes fill in only what is still empty
    // after the whole item has been read. With several enclosures, the last one's URL and
    // attributes are the ones kept.
    if (item.version.isEmpty()) {
        item.version = enclosureVersion.trimmed();
    }
    if (item.shortVersionString.isEmpty()) {
        item.shortVersionString = enclosureShortVersion.trimmed();
    }
    return item;
}

} // namespace

Result<QList<AppcastItem>> parseAppcast(const QByteArray &feed)
{
    QXmlStreamReader reader(feed);
    QList<AppcastItem> items;
    // Only the root's local name is checked, so an rss root in any namespace passes. Any other
    // root fails before the rest is read.
    if (!reader.readNextStartElement() || reader.name() != u"rss") {
        return Error{QStringLiteral("The update feed is not an RSS document.")};
    }
    while (reader.readNextStartElement()) {
        if (reader.name() != u"channel") {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == u"item") {
                AppcastItem item = readItem(reader);
                // An item with no version from either source is dropped, so every returned item
                // has a non-empty version.
                if (!item.version.isEmpty()) {
                    items.append(std::move(item));
                }
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    // The loops stop either at the end of the document or at the first malformed XML. In the
    // second case the items read so far are discarded and only the error is returned.
    if (reader.hasError()) {
        return Error{QStringLiteral("The update feed could not be read: %1").arg(reader.errorString())};
    }
    return items;
}

std::optional<AppcastItem> newestDefaultChannelItem(const QList<AppcastItem> &items)
{
    std::optional<AppcastItem> newest;
    for (const AppcastItem &item : items) {
        if (!item.channel.isEmpty()) {
            continue;
        }
        // The strict greater-than keeps the first of equal versions. Because channel items are
        // skipped, a list holding only channel items gives none.
        if (!newest || compareVersions(item.version, newest->version) > 0) {
            newest = item;
        }
    }
    return newest;
}

} // namespace brevora::platform
