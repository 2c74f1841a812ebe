#pragma once

#include <QtGlobal>

namespace brevora::limits {

// The most the program takes in one download, in bytes, checked while the bytes arrive. Real pages,
// icons, caption tracks, feeds and model answers stay far below them; past them a read fails with the
// limit named. The README lists them.

// A page's HTML document: the page read off screen, and the pages fetched for a title, for a site's
// icon links and for a video's captions (its watch page and its player's answer).
inline constexpr qsizetype pageBytes = 10'000'000;
// A document read in place of a web page: a PDF or a plain-text file.
inline constexpr qsizetype documentBytes = 50'000'000;
// One site icon.
inline constexpr qsizetype iconBytes = 5'000'000;
// One caption track of a video.
inline constexpr qsizetype captionBytes = 10'000'000;
// One answer of the chat service, streamed or not, as it comes over the wire.
inline constexpr qsizetype modelAnswerBytes = 8'000'000;
// The update feed.
inline constexpr qsizetype updateFeedBytes = 2'000'000;

} // namespace brevora::limits
