/*
 * Gets a video's transcript. It reads the video's watch page, finds the caption tracks in the
 * page's player data, downloads the first track's timed text and answers the text of that
 * document's first item. All downloads go through fetchSiteText, which logs a failure and answers
 * none. Parsing of page and track text lives in functions that take text already downloaded. When
 * the page's tracks give nothing, fetchTranscript falls back to the player endpoint, reached with
 * the key found in the same page, and it keeps the more specific error of the two attempts.
 */
#include "acquire/YouTubeTranscript.h"

#include "acquire/HttpText.h"
#include "acquire/PlayerCaptions.h"
#include "acquire/YouTubeLink.h"
#include "base/DownloadLimits.h"
#include "text/GumboDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <gumbo.h>

#include <memory>

namespace brevora {

Q_LOGGING_CATEGORY(transcriptLog, "org.brevora.Brevora.transcript")

QString toString(YouTubeTranscriptError error)
{
    switch (error) {
    case YouTubeTranscriptError::invalidURL:
        return QStringLiteral("invalidURL");
    case YouTubeTranscriptError::languageOptionsNotFound:
        return QStringLiteral("languageOptionsNotFound");
    case YouTubeTranscriptError::transcriptNotFound:
        return QStringLiteral("transcriptNotFound");
    }
    // Reached only for a value outside the enum's cases.
    return {};
}

namespace {

QNetworkRequest siteRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    // Track names are compared with "English", so the site is asked to answer in English.
    request.setRawHeader("Accept-Language", "en-US,en;q=0.9");
    return request;
}

// The caption object of the page's player data, cut out with plain splits so that only it is parsed.
QString captionsFragment(const QString &pageText)
{
    // The piece after the "captions": key is cut at the following videoDetails key. For example,
    // …"captions":{…},"videoDetails":{…} leaves the first {…}.
    const QStringList pieces = pageText.split(QStringLiteral("\"captions\":"), Qt::SkipEmptyParts);
    if (pieces.size() < 2) {
        return {};
    }
    const QStringList captionPieces =
        pieces.at(1).split(QStringLiteral(",\"videoDetails\""), Qt::SkipEmptyParts);
    QString fragment = captionPieces.isEmpty() ? QString() : captionPieces.first();
    // Raw newlines are invalid inside JSON strings, so they are removed before parsing.
    fragment.remove(QLatin1Char('\n'));
    return fragment;
}

QString tagName(const GumboElement &element)
{
    // A tag HTML does not know, such as the timed-text element searched for below, gets its name
    // from the source text instead of from Gumbo's tag table.
    if (element.tag != GUMBO_TAG_UNKNOWN) {
        return QString::fromUtf8(gumbo_normalized_tagname(element.tag));
    }
    GumboStringPiece original = element.original_tag;
    // Elements the parser made up have no source text to take the name from.
    if (original.length < 2 || original.data[0] != '<' || original.data[1] == '/') {
        return {};
    }
    // This narrows the piece to the bare name, for example "<Transcript start=…>" to "Transcript",
    // which is then lower-cased to compare.
    gumbo_tag_from_original_text(&original);
    return QString::fromUtf8(original.data, qsizetype(original.length)).toLower();
}

// The text of a page or caption track; a failure is logged, as callers answer only none.
QCoro::Task<std::optional<QString>> fetchSiteText(QUrl url, qsizetype maxBytes)
{
    Result<QString, HttpFailure> text = co_await fetchText(siteRequest(url), maxBytes);
    if (!text) {
        qCWarning(transcriptLog).noquote() << text.error().description;
        co_return std::nullopt;
    }
    co_return std::move(text).value();
}

QString attribute(const GumboElement &element, const char *name)
{
    const GumboAttribute *found = gumbo_get_attribute(&element.attributes, name);
    return found ? QString::fromUtf8(found->value) : QString();
}

} // namespace

QString watchPageAddress(const QString &videoId)
{
    return QStringLiteral("https://") + QLatin1String(watchPageHost) + QStringLiteral("/watch?v=") + videoId;
}

std::optional<QList<LanguageOption>> languageOptionsFromWatchPage(const QString &pageText)
{
    // When no captions key is found, the fragment is empty, fails to parse as an object and so
    // gives none.
    const QJsonDocument document = QJsonDocument::fromJson(captionsFragment(pageText).toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonValue renderer = document.object().value(QLatin1String("playerCaptionsTracklistRenderer"));
    if (!renderer.isObject()) {
        return std::nullopt;
    }
    const QJsonValue tracks = renderer.toObject().value(QLatin1String("captionTracks"));
    if (!tracks.isArray()) {
        return std::nullopt;
    }
    const QJsonArray trackArray = tracks.toArray();
    // A single track that is not an object makes the whole answer none; the track is not simply
    // skipped.
    for (const QJsonValue &track : trackArray) {
        if (!track.isObject()) {
            return std::nullopt;
        }
    }
    return orderedLanguageOptions(trackArray);
}

std::optional<QList<TranscriptItem>> transcriptItemsFromDocument(const QString &documentText)
{
    const QByteArray utf8 = documentText.toUtf8();
    const auto document = GumboDocument::parse(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!document) {
        return std::nullopt;
    }
    QList<TranscriptItem> items;
    GumboDocument::forEachElement(document->root(), [&items](const GumboNode &node) {
        const GumboElement &element = node.v.element;
        // Elements with any other name are passed over. A missing start or dur attribute becomes
        // an empty string.
        if (tagName(element) != QLatin1String("transcript")) {
            return true;
        }
        const std::string text = GumboDocument::normalisedText(node);
        items.append({attribute(element, "start"), attribute(element, "dur"),
                      QString::fromUtf8(text.data(), qsizetype(text.size()))});
        return true;
    });
    // A document with no transcript elements gives an empty list, not none.
    return items;
}

QCoro::Task<std::optional<QList<LanguageOption>>> getLangOptionsWithLink(QString videoId)
{
    const std::optional<QString> page =
        co_await fetchSiteText(QUrl(watchPageAddress(videoId)), limits::pageBytes);
    if (!page) {
        co_return std::nullopt;
    }
    co_return languageOptionsFromWatchPage(*page);
}

QCoro::Task<std::optional<QList<TranscriptItem>>> getRawTranscript(QString link)
{
    const std::optional<QString> body = co_await fetchSiteText(QUrl(link), limits::captionBytes);
    if (!body) {
        co_return std::nullopt;
    }
    co_return transcriptItemsFromDocument(*body);
}

namespace {

// Answers only the first item's text. It gives none when the track cannot be read or holds no
// items.
QCoro::Task<std::optional<QString>> firstTranscriptText(QString link)
{
    const auto items = co_await getRawTranscript(link);
    if (!items || items->isEmpty()) {
        co_return std::nullopt;
    }
    co_return items->first().text;
}

} // namespace

QCoro::Task<Result<QString, YouTubeTranscriptError>> fetchTranscript(QString link)
{
    const std::optional<QString> videoId = extractVideoId(link);
    if (!videoId) {
        co_return YouTubeTranscriptError::invalidURL;
    }

    // The watch page is read once: its caption tracks first, its player key for the fallback.
    const std::optional<QString> page =
        co_await fetchSiteText(QUrl(watchPageAddress(*videoId)), limits::pageBytes);
    // A page that could not be read and a page without tracks both leave options as none.
    const auto options = page ? languageOptionsFromWatchPage(*page) : std::nullopt;
    // The answer stays languageOptionsNotFound unless the page offered tracks whose text could not
    // be had.
    YouTubeTranscriptError failure = YouTubeTranscriptError::languageOptionsNotFound;
    if (options && !options->isEmpty()) {
        if (auto text = co_await firstTranscriptText(options->first().link)) {
            co_return *text;
        }
        failure = YouTubeTranscriptError::transcriptNotFound;
    }

    const std::optional<QString> apiKey = page ? innertubeApiKey(*page) : std::nullopt;
    // Without a key the player fallback cannot run, and the error from the page's tracks stands.
    if (!apiKey) {
        co_return failure;
    }
    const PlayerCaptions captions = co_await fetchPlayerCaptions(*videoId, *apiKey);
    switch (captions.outcome) {
    case PlayerCaptions::Outcome::noAnswer:
        // No answer from the player keeps the error from the page's tracks.
        co_return failure;
    case PlayerCaptions::Outcome::notPlayable:
        qCWarning(transcriptLog).noquote() << "The video player answered" << captions.status << "for video"
                                           << *videoId << "-" << captions.reason;
        // An unplayable video reports no tracks, whatever the page's tracks gave.
        co_return YouTubeTranscriptError::languageOptionsNotFound;
    case PlayerCaptions::Outcome::tracks:
        break;
    }
    // The player answered tracks, but none were listed, so the earlier error stands.
    if (captions.options.isEmpty()) {
        co_return failure;
    }
    if (auto text = co_await firstTranscriptText(captions.options.first().link)) {
        co_return *text;
    }
    co_return YouTubeTranscriptError::transcriptNotFound;
}

} // namespace brevora
