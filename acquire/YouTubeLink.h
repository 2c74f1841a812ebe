#pragma once

#include <QString>

#include <optional>

namespace brevora {

// The video site's hosts: watch pages live on hosts ending with the domain, short links on their own host.
inline constexpr char videoSiteDomain[] = "youtube.com";
inline constexpr char watchPageHost[] = "www.youtube.com";
inline constexpr char shortLinkHost[] = "youtu.be";

// A watch page (path "/watch" with a "v" value, on any host ending with the site's domain) or a
// short link (the short-link host with a path).
bool isYouTubeLink(const QString &link);

// The first "v" query value; without a "v" item, whatever follows the short-link marker "youtu.be/"
// anywhere in the link, unchanged. A "v" item without a value gives none.
std::optional<QString> extractVideoId(const QString &link);

} // namespace brevora
