#include "acquire/YouTubeTranscript.h"
#include "acquire/PlayerCaptions.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RewritingAccessManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace brevora;
using namespace brevora::test;

namespace {

const QString corpus = QStringLiteral(BREVORA_CORPUS_DIR "/youtube/");

QByteArray corpusFile(const QString &name)
{
    QFile file(corpus + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// A watch page carrying the given caption tracks the way the site embeds them.
QByteArray watchPageWithTracks(const QStringList &names)
{
    QByteArray tracks;
    for (const QString &name : names) {
        if (!tracks.isEmpty()) {
            tracks += ',';
        }
        tracks += "{\"baseUrl\":\"https://www.youtube.com/api/timedtext?v=abc\\u0026name=" +
                  QUrl::toPercentEncoding(name) + "\",\"name\":{\"simpleText\":\"" + name.toUtf8() + "\"}}";
    }
    return "<html><script>var ytInitialPlayerResponse = {\"playabilityStatus\":{\"status\":\"OK\"},"
           "\"captions\":{\"playerCaptionsTracklistRenderer\":{\"captionTracks\":[\n" +
           tracks + "]}},\"videoDetails\":{\"videoId\":\"abc\"}};</script></html>";
}

QStringList languages(const QList<LanguageOption> &options)
{
    QStringList names;
    for (const LanguageOption &option : options) {
        names.append(option.language);
    }
    return names;
}

Result<QString, YouTubeTranscriptError> transcriptOf(const QString &link)
{
    std::optional<Result<QString, YouTubeTranscriptError>> outcome;
    QCoro::waitFor([&]() -> QCoro::Task<> { outcome = co_await fetchTranscript(link); }());
    return *outcome;
}

const QString expectedCorpusTranscript =
    QStringLiteral("Hey, this is just a test this is <i>not</i> the original transcript just something "
                   "shorter, I made up for "
                   "testing");

// The video site on a local server: the recorded watch page, timed text that is empty for
// addresses that want a proof-of-origin token (exp=xpe), and a recorded player answer.
class VideoSite : public testing::Test
{
protected:
    void SetUp() override
    {
        mapOutsideHostsTo(
            {QStringLiteral("www.youtube.com"), QStringLiteral("youtube.com"), QStringLiteral("youtu.be")},
            server.url());
        server.route(QStringLiteral("/watch"), [this](const HttpRequest &) { return watchPage; });
        server.route(QStringLiteral("/api/timedtext"), [this](const HttpRequest &request) {
            const bool needsToken =
                QUrlQuery(request.url()).queryItemValue(QStringLiteral("exp")) == QLatin1String("xpe");
            return needsToken ? HttpResponse::text("", "text/xml; charset=UTF-8") : timedText;
        });
        server.route(QStringLiteral("/youtubei/v1/player"),
                     [this](const HttpRequest &) { return playerAnswer; });
    }
    void TearDown() override { resetNetworkAccess(); }

    LocalHttpServer server;
    HttpResponse watchPage = HttpResponse::html(corpusFile(QStringLiteral("youtube.html")));
    HttpResponse timedText =
        HttpResponse::text(corpusFile(QStringLiteral("transcript.xml")), "text/xml; charset=UTF-8");
    HttpResponse playerAnswer = HttpResponse::json(corpusFile(QStringLiteral("youtube.innertube.json")));
};

} // namespace

TEST(WatchPage, OffersTheRecordedTracksEnglishFirst)
{
    const auto options =
        languageOptionsFromWatchPage(QString::fromUtf8(corpusFile(QStringLiteral("youtube.html"))));
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(languages(*options),
              (QStringList{QStringLiteral("English"), QStringLiteral("Chinese"), QStringLiteral("Czech"),
                           QStringLiteral("English (auto-generated)"), QStringLiteral("German"),
                           QStringLiteral("Hindi"), QStringLiteral("Japanese"), QStringLiteral("Korean"),
                           QStringLiteral("Spanish")}));
    // The JSON escapes are decoded: the address is usable as it is.
    EXPECT_TRUE(options->first().link.startsWith(
        QStringLiteral("https://www.youtube.com/api/timedtext?v=GJLlxj_dtq8&")));
    EXPECT_TRUE(options->first().link.endsWith(QStringLiteral("&lang=en")));
}

TEST(WatchPage, OrdersTracksByTheExactNameEnglish)
{
    const auto mixed = languageOptionsFromWatchPage(QString::fromUtf8(watchPageWithTracks(
        {QStringLiteral("Spanish"), QStringLiteral("English (auto-generated)"), QStringLiteral("English")})));
    ASSERT_TRUE(mixed.has_value());
    EXPECT_EQ(languages(*mixed), (QStringList{QStringLiteral("English"), QStringLiteral("Spanish"),
                                              QStringLiteral("English (auto-generated)")}));
    EXPECT_TRUE(mixed->first().link.endsWith(QStringLiteral("name=English")));

    const auto noEnglish = languageOptionsFromWatchPage(
        QString::fromUtf8(watchPageWithTracks({QStringLiteral("Deutsch"), QStringLiteral("Français")})));
    ASSERT_TRUE(noEnglish.has_value());
    EXPECT_EQ(languages(*noEnglish), (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Français")}));
}

TEST(WatchPage, PagesWithoutCaptionDataGiveNone)
{
    for (const QString &name :
         {QStringLiteral("youtube_consent_page.html"), QStringLiteral("youtube_too_many_requests.html")}) {
        EXPECT_FALSE(languageOptionsFromWatchPage(QString::fromUtf8(corpusFile(name))).has_value())
            << name.toStdString();
    }
    EXPECT_FALSE(languageOptionsFromWatchPage(QStringLiteral("\"captions\":{not json},\"videoDetails\"")));
    EXPECT_FALSE(
        languageOptionsFromWatchPage(QStringLiteral("x\"captions\":{\"other\":1},\"videoDetails\"")));
}

TEST(TimedText, JoinsTheLinesOfATranscriptIntoOneText)
{
    const auto items =
        transcriptItemsFromDocument(QString::fromUtf8(corpusFile(QStringLiteral("transcript.xml"))));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->first().text, expectedCorpusTranscript);

    const auto adjacent = transcriptItemsFromDocument(QStringLiteral(
        "<transcript start=\"1\" dur=\"2\"><text start=\"0\">Hello</text><text start=\"1\">world</text>"
        "<text>a\n  b</text><text>&amp;#39;twice&amp;#39;</text></transcript>"));
    ASSERT_TRUE(adjacent.has_value());
    ASSERT_EQ(adjacent->size(), 1);
    EXPECT_EQ(adjacent->first(), (TranscriptItem{QStringLiteral("1"), QStringLiteral("2"),
                                                 QStringLiteral("Helloworlda b&#39;twice&#39;")}));

    const auto none =
        transcriptItemsFromDocument(QStringLiteral("<html><body><p>no captions</p></body></html>"));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());
}

TEST(PlayerAnswer, ReadsTracksFromRunsAndAsksForThePlainFormat)
{
    const PlayerCaptions captions =
        playerCaptionsFromAnswer(corpusFile(QStringLiteral("youtube.innertube.json")));
    ASSERT_EQ(captions.outcome, PlayerCaptions::Outcome::tracks);
    ASSERT_EQ(captions.options.size(), 9);
    EXPECT_EQ(captions.options.first().language, QStringLiteral("English"));
    EXPECT_TRUE(captions.options.first().link.endsWith(QStringLiteral("&lang=en")));
    for (const LanguageOption &option : captions.options) {
        EXPECT_FALSE(option.link.contains(QStringLiteral("fmt=srv3")));
    }

    const PlayerCaptions twoEnglish =
        playerCaptionsFromAnswer(corpusFile(QStringLiteral("youtube_ww1_nl_en.innertube.json")));
    EXPECT_EQ(languages(twoEnglish.options),
              (QStringList{QStringLiteral("English"), QStringLiteral("English (auto-generated)")}));

    EXPECT_TRUE(
        playerCaptionsFromAnswer(corpusFile(QStringLiteral("youtube_transcripts_disabled.innertube.json")))
            .options.isEmpty());
    EXPECT_EQ(playerCaptionsFromAnswer("not json").outcome, PlayerCaptions::Outcome::noAnswer);

    EXPECT_EQ(innertubeApiKey(QString::fromUtf8(corpusFile(QStringLiteral("youtube.html")))),
              QStringLiteral("AIzaSyAO_FJ2SlqU8Q4STEHLGCilw_Y9_11qcW8"));
}

TEST_F(VideoSite, WatchPageTracksAreUsedWhenTheyGiveATranscript)
{
    watchPage =
        HttpResponse::html(watchPageWithTracks({QStringLiteral("Deutsch"), QStringLiteral("English")}));
    const auto transcript = transcriptOf(QStringLiteral("https://youtu.be/abc"));
    ASSERT_TRUE(transcript.ok());
    EXPECT_EQ(transcript.value(), expectedCorpusTranscript);
    ASSERT_EQ(server.requests().size(), 2); // the watch page and the track, nothing more
    EXPECT_EQ(server.requests().at(0).target, "/watch?v=abc");
    EXPECT_EQ(server.requests().at(0).header("x-original-host"), "www.youtube.com");
    EXPECT_TRUE(server.requests().at(1).target.endsWith("name=English"));
}

TEST_F(VideoSite, FallsBackToThePlayerEndpointWhenTheTrackAddressesNeedAToken)
{
    const auto transcript = transcriptOf(QStringLiteral("https://www.youtube.com/watch?v=GJLlxj_dtq8"));
    ASSERT_TRUE(transcript.ok());
    EXPECT_EQ(transcript.value(), expectedCorpusTranscript);

    const QList<HttpRequest> player = server.requestsTo(QStringLiteral("/youtubei/v1/player"));
    ASSERT_EQ(player.size(), 1);
    EXPECT_EQ(player.first().method, "POST");
    EXPECT_EQ(player.first().target, "/youtubei/v1/player?key=AIzaSyAO_FJ2SlqU8Q4STEHLGCilw_Y9_11qcW8");
    const QJsonObject body = QJsonDocument::fromJson(player.first().body).object();
    EXPECT_EQ(body.value(QLatin1String("videoId")).toString(), QStringLiteral("GJLlxj_dtq8"));
    const QJsonObject client = body.value(QLatin1String("context"))[QLatin1String("client")].toObject();
    EXPECT_EQ(client.value(QLatin1String("clientName")).toString(), QStringLiteral("ANDROID"));
    EXPECT_EQ(client.value(QLatin1String("clientVersion")).toString(), QStringLiteral("20.10.38"));

    const QList<HttpRequest> tracks = server.requestsTo(QStringLiteral("/api/timedtext"));
    ASSERT_EQ(tracks.size(), 2); // the page's English track (empty), then the player's
    EXPECT_FALSE(tracks.last().target.contains("fmt=srv3"));
    EXPECT_TRUE(tracks.last().target.endsWith("&lang=en"));
    EXPECT_FALSE(tracks.last().target.contains("kind=asr"));
}

TEST_F(VideoSite, UnplayableVideosEndWithoutLanguageOptions)
{
    for (const QString &answer : {QStringLiteral("youtube_age_restricted.innertube.json"),
                                  QStringLiteral("youtube_request_blocked.innertube.json"),
                                  QStringLiteral("youtube_video_unavailable.innertube.json"),
                                  QStringLiteral("youtube_unplayable.innertube.json")}) {
        playerAnswer = HttpResponse::json(corpusFile(answer));
        server.clearRequests();
        const auto transcript = transcriptOf(QStringLiteral("https://www.youtube.com/watch?v=GJLlxj_dtq8"));
        ASSERT_FALSE(transcript.ok()) << answer.toStdString();
        EXPECT_EQ(transcript.error(), YouTubeTranscriptError::languageOptionsNotFound)
            << answer.toStdString();
        EXPECT_EQ(server.requestsTo(QStringLiteral("/api/timedtext")).size(), 1) << answer.toStdString();
    }
}

TEST_F(VideoSite, TranscriptErrors)
{
    EXPECT_EQ(transcriptOf(QStringLiteral("https://example.com/article")).error(),
              YouTubeTranscriptError::invalidURL);
    EXPECT_TRUE(server.requests().isEmpty());

    // The page's tracks and the player's all answer without a transcript element.
    timedText = HttpResponse::text("<?xml version=\"1.0\"?><timedtext></timedtext>", "text/xml");
    watchPage = HttpResponse::html(watchPageWithTracks({QStringLiteral("English")}));
    EXPECT_EQ(transcriptOf(QStringLiteral("https://youtu.be/abc")).error(),
              YouTubeTranscriptError::transcriptNotFound);

    // Captions switched off: neither the page nor the player offers a track.
    playerAnswer =
        HttpResponse::json(corpusFile(QStringLiteral("youtube_transcripts_disabled.innertube.json")));
    watchPage = HttpResponse::html("<html><script>ytcfg.set({\"INNERTUBE_API_KEY\":\"k\"});</script></html>");
    EXPECT_EQ(transcriptOf(QStringLiteral("https://youtu.be/abc")).error(),
              YouTubeTranscriptError::languageOptionsNotFound);

    // The consent page has no caption data and no player key.
    watchPage = HttpResponse::html(corpusFile(QStringLiteral("youtube_consent_page.html")));
    server.clearRequests();
    EXPECT_EQ(transcriptOf(QStringLiteral("https://youtu.be/abc")).error(),
              YouTubeTranscriptError::languageOptionsNotFound);
    EXPECT_EQ(server.requests().size(), 1);
}

// A caption track past its limit is not read whole: the video has no transcript, and the log says why.
TEST_F(VideoSite, CaptionTrackLargerThanItsLimitGivesNoTranscript)
{
    watchPage = HttpResponse::html(watchPageWithTracks({QStringLiteral("English")}));
    timedText = HttpResponse::generated("<?xml version=\"1.0\"?><transcript>",
                                        "<text start=\"0\" dur=\"1\">words and words</text>", 30'000'000,
                                        "text/xml; charset=UTF-8", false);
    playerAnswer = HttpResponse::json("{}");
    QStringList warnings;
    static QStringList *collected = nullptr;
    collected = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { collected->append(message); });
    const auto transcript = transcriptOf(QStringLiteral("https://youtu.be/abc"));
    qInstallMessageHandler(previous);
    ASSERT_FALSE(transcript.ok());
    EXPECT_EQ(transcript.error(), YouTubeTranscriptError::transcriptNotFound);
    EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QStringLiteral("larger than 10 MB")))
        << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(VideoSite, LangOptionsAndRawTranscriptReadTheSite)
{
    std::optional<std::optional<QList<LanguageOption>>> options;
    QCoro::waitFor([&]() -> QCoro::Task<> {
        options = co_await getLangOptionsWithLink(QStringLiteral("GJLlxj_dtq8"));
    }());
    ASSERT_TRUE(options->has_value());
    EXPECT_EQ((*options)->size(), 9);

    std::optional<std::optional<QList<TranscriptItem>>> items;
    QCoro::waitFor([&]() -> QCoro::Task<> {
        items =
            co_await getRawTranscript(QStringLiteral("https://www.youtube.com/api/timedtext?v=abc&lang=en"));
    }());
    ASSERT_TRUE(items->has_value());
    EXPECT_EQ((*items)->size(), 1);

    // The site refuses the connection.
    mapOutsideHostsTo({QStringLiteral("www.youtube.com")}, QUrl(QStringLiteral("http://127.0.0.1:1")));
    server.clearRequests();
    QCoro::waitFor(
        [&]() -> QCoro::Task<> { options = co_await getLangOptionsWithLink(QStringLiteral("abc")); }());
    EXPECT_FALSE(options->has_value());
    EXPECT_TRUE(server.requests().isEmpty());
}
