#pragma once

#include "base/Result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QLoggingCategory>
#include <QString>

#include <optional>

namespace brevora {

Q_DECLARE_LOGGING_CATEGORY(transcriptLog)

enum class YouTubeTranscriptError
{
    invalidURL,              // no video id in the link
    languageOptionsNotFound, // the video offers no caption track
    transcriptNotFound,      // the chosen track gave no transcript
};

// The case name, as log lines print it.
QString toString(YouTubeTranscriptError error);

// One caption track: its display name as the site gives it, and the address of its timed text.
struct LanguageOption
{
    QString language;
    QString link;

    friend bool operator==(const LanguageOption &, const LanguageOption &) = default;
};

// One element of a timed-text document: its "start" and "dur" attributes and its text.
struct TranscriptItem
{
    QString start;
    QString duration;
    QString text;

    friend bool operator==(const TranscriptItem &, const TranscriptItem &) = default;
};

// The caption tracks of a video's watch page, tracks named exactly "English" first; none when the
// page cannot be read or carries no caption tracks.
QCoro::Task<std::optional<QList<LanguageOption>>> getLangOptionsWithLink(QString videoId);

// The items of the timed-text document at a track's address; none when it cannot be read.
QCoro::Task<std::optional<QList<TranscriptItem>>> getRawTranscript(QString link);

// The transcript of a video link as one text. The caption addresses of the watch page come first;
// when they give nothing (the site now often wants a proof-of-origin token for them), the tracks
// come from the site's player endpoint instead.
QCoro::Task<Result<QString, YouTubeTranscriptError>> fetchTranscript(QString link);

// The pieces of the above that work on text already downloaded.
QString watchPageAddress(const QString &videoId);
std::optional<QList<LanguageOption>> languageOptionsFromWatchPage(const QString &pageText);
std::optional<QList<TranscriptItem>> transcriptItemsFromDocument(const QString &documentText);

} // namespace brevora
