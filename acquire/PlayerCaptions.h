#pragma once

#include "acquire/YouTubeTranscript.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QString>

#include <optional>

namespace brevora {

// The caption tracks that the video site's player endpoint gives for a video, asked as its Android
// client asks. Used when the caption addresses of the watch page give no transcript.
struct PlayerCaptions
{
    enum class Outcome
    {
        tracks,      // playable; options holds the tracks (possibly none)
        notPlayable, // login required, unavailable, a bot check...: status and reason say which
        noAnswer,    // the endpoint could not be asked or gave no JSON object
    };

    Outcome outcome = Outcome::noAnswer;
    QString status;
    QString reason;
    QList<LanguageOption> options;
};

inline constexpr char playerClientName[] = "ANDROID";
inline constexpr char playerClientVersion[] = "20.10.38";

// The player endpoint's key as the watch page carries it ("INNERTUBE_API_KEY").
std::optional<QString> innertubeApiKey(const QString &watchPageText);

QByteArray playerRequestBody(const QString &videoId);

// Reads the endpoint's answer; track addresses lose "&fmt=srv3" so they give the plain timed-text format.
PlayerCaptions playerCaptionsFromAnswer(const QByteArray &answer);

QCoro::Task<PlayerCaptions> fetchPlayerCaptions(QString videoId, QString apiKey);

// Display name of a caption track: "name.simpleText", or the first run's text of "name.runs".
std::optional<QString> captionTrackName(const QJsonObject &track);

// Tracks named exactly "English" first, the rest in the site's order; each name takes the address
// of the first track with that name.
QList<LanguageOption> orderedLanguageOptions(const QJsonArray &tracks);

} // namespace brevora
