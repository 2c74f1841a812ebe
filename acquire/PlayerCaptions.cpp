#include "acquire/PlayerCaptions.h"

#include "acquire/HttpText.h"
#include "acquire/YouTubeLink.h"
#include "base/DownloadLimits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace brevora {

std::optional<QString> captionTrackName(const QJsonObject &track)
{
    const QJsonValue name = track.value(QLatin1String("name"));
    if (!name.isObject()) {
        return std::nullopt;
    }
    const QJsonValue simpleText = name[QLatin1String("simpleText")];
    if (simpleText.isString()) {
        return simpleText.toString();
    }
    const QJsonValue firstRun = name[QLatin1String("runs")][0][QLatin1String("text")];
    if (firstRun.isString()) {
        return firstRun.toString();
    }
    return std::nullopt;
}

QList<LanguageOption> orderedLanguageOptions(const QJsonArray &tracks)
{
    QStringList names;
    for (const QJsonValue &track : tracks) {
        if (auto name = captionTrackName(track.toObject())) {
            names.append(*name);
        }
    }
    std::stable_partition(names.begin(), names.end(),
                          [](const QString &name) { return name == QLatin1String("English"); });

    QList<LanguageOption> options;
    for (const QString &name : std::as_const(names)) {
        for (const QJsonValue &track : tracks) {
            const QJsonObject object = track.toObject();
            if (captionTrackName(object) != name) {
                continue;
            }
            const QJsonValue baseUrl = object.value(QLatin1String("baseUrl"));
            if (baseUrl.isString()) {
                options.append({name, baseUrl.toString()});
            }
            break;
        }
    }
    return options;
}

std::optional<QString> innertubeApiKey(const QString &watchPageText)
{
    static const QRegularExpression keyPattern(
        QStringLiteral("\"INNERTUBE_API_KEY\":\\s*\"([A-Za-z0-9_\\-]+)\""));
    const QRegularExpressionMatch match = keyPattern.match(watchPageText);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    return match.captured(1);
}

QByteArray playerRequestBody(const QString &videoId)
{
    const QJsonObject client{{QStringLiteral("clientName"), QLatin1String(playerClientName)},
                             {QStringLiteral("clientVersion"), QLatin1String(playerClientVersion)}};
    const QJsonObject body{{QStringLiteral("context"), QJsonObject{{QStringLiteral("client"), client}}},
                           {QStringLiteral("videoId"), videoId}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

namespace {

QString unplayableReason(const QJsonObject &status)
{
    QStringList parts;
    const QString reason = status.value(QLatin1String("reason")).toString();
    if (!reason.isEmpty()) {
        parts.append(reason);
    }
    const QJsonArray subreasons =
        status
            .value(QLatin1String("errorScreen"))[QLatin1String("playerErrorMessageRenderer")]
                                                [QLatin1String("subreason")][QLatin1String("runs")]
            .toArray();
    for (const QJsonValue &run : subreasons) {
        const QString text = run[QLatin1String("text")].toString();
        if (!text.isEmpty()) {
            parts.append(text);
        }
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

PlayerCaptions playerCaptionsFromAnswer(const QByteArray &answer)
{
    PlayerCaptions captions;
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (!document.isObject()) {
        return captions;
    }
    const QJsonObject root = document.object();
    const QJsonObject status = root.value(QLatin1String("playabilityStatus")).toObject();
    captions.status = status.value(QLatin1String("status")).toString();
    if (captions.status != QLatin1String("OK")) {
        captions.outcome = PlayerCaptions::Outcome::notPlayable;
        captions.reason = unplayableReason(status);
        return captions;
    }
    captions.outcome = PlayerCaptions::Outcome::tracks;
    const QJsonArray tracks = root.value(QLatin1String(
        "captions"))[QLatin1String("playerCaptionsTracklistRenderer")][QLatin1String("captionTracks")]
                                  .toArray();
    for (LanguageOption option : orderedLanguageOptions(tracks)) {
        option.link.remove(QStringLiteral("&fmt=srv3"));
        captions.options.append(option);
    }
    return captions;
}

QCoro::Task<PlayerCaptions> fetchPlayerCaptions(QString videoId, QString apiKey)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QLatin1String(watchPageHost));
    url.setPath(QStringLiteral("/youtubei/v1/player"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), apiKey);
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(60000);
    const Result<QString, HttpFailure> answer =
        co_await fetchText(request, limits::pageBytes, playerRequestBody(videoId));
    if (!answer) {
        qCWarning(transcriptLog).noquote() << answer.error().description;
        co_return PlayerCaptions{};
    }
    co_return playerCaptionsFromAnswer(answer.value().toUtf8());
}

} // namespace brevora
