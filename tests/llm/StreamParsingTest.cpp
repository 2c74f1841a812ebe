/*
 * Checks the streaming side of the model client through five groups of cases: the event-stream
 * parser, its size limit, the chat stream decoder, the tag list reader and the category reader.
 * Parser cases collect events through the parser's callback and feed the same bytes whole, cut in
 * two at every position, and one byte per call. Decoder cases go through `decode`, which feeds a
 * whole stream at once and records, for each decoded piece, the first choice's content along with
 * the decoder's end state. Tag and category cases each pass one model answer in and compare the
 * result, with an empty list or no value meaning the answer was rejected.
 */
#include "llm/CategoryResult.h"
#include "llm/ChatStreamDecoder.h"
#include "llm/ServerSentEventParser.h"
#include "llm/TagGenerator.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace brevora;

namespace {

// One parser serves all pieces, so a line or event left open at the end of one `feed` call must be
// finished by the next. Events are collected in the order the callback delivers them. The lambda
// captures `events` by reference, which is valid because the parser does not outlive this
// function.
QList<ServerSentEvent> parseInPieces(const QList<QByteArray> &pieces)
{
    QList<ServerSentEvent> events;
    ServerSentEventParser parser([&](const ServerSentEvent &event) { events.append(event); });
    for (const QByteArray &piece : pieces) {
        parser.feed(piece);
    }
    return events;
}

// The payload comes first so most cases can write `data("a")`, but the braces fill the fields in
// the order type, data, last event id. The empty defaults match events that carried no `event:` or
// `id:` field.
ServerSentEvent data(const QByteArray &payload, const QByteArray &type = {}, const QByteArray &id = {})
{
    return {type, payload, id};
}

// `name` becomes the suffix of each generated test name, so it may hold only letters, digits and
// underscores.
struct EventCase
{
    const char *name;
    QByteArray stream;
    QList<ServerSentEvent> expected;
};

class ServerSentEventParserCases : public ::testing::TestWithParam<EventCase>
{
};

} // namespace

// Formats an event as its three fields, so a failed comparison shows readable events instead of
// raw bytes.
void PrintTo(const ServerSentEvent &event, std::ostream *out)
{
    *out << "{type=" << event.type.toStdString() << " data=" << event.data.toStdString()
         << " id=" << event.lastEventId.toStdString() << "}";
}

// Every split of the input (between any two bytes, and one byte at a time) must give the same events.
TEST_P(ServerSentEventParserCases, GivesTheSameEventsHoweverTheBytesAreSplit)
{
    const EventCase &param = GetParam();
    EXPECT_EQ(parseInPieces({param.stream}), param.expected);
    // `cut` runs from 0 to the full size inclusive, so the first and last splits each have an
    // empty piece. For example, a 9-byte stream gives 10 splits.
    for (qsizetype cut = 0; cut <= param.stream.size(); ++cut) {
        EXPECT_EQ(parseInPieces({param.stream.left(cut), param.stream.mid(cut)}), param.expected)
            << "cut at " << cut;
    }
    // One piece per byte puts every "\r\n" pair and every multi-byte prefix across a call
    // boundary.
    QList<QByteArray> bytes;
    for (char byte : param.stream) {
        bytes.append(QByteArray(1, byte));
    }
    EXPECT_EQ(parseInPieces(bytes), param.expected);
}

// The cases pin these line rules: "\r\n", a lone "\r" and "\n" each end one line; data lines are
// joined with "\n"; only one space after the colon is dropped; a field without a colon has an
// empty value; a type without data, blank lines and an unterminated final event dispatch nothing.
// An `id` stays in effect for later events, while an event type applies only to its own event.
// "[DONE]" arrives as ordinary data.
INSTANTIATE_TEST_SUITE_P(
    Streams, ServerSentEventParserCases,
    ::testing::Values(
        EventCase{"LineFeeds", "data: a\n\ndata: b\n\n", {data("a"), data("b")}},
        EventCase{"CrLf", "data: a\r\ndata: b\r\n\r\ndata: c\r\n\r\n", {data("a\nb"), data("c")}},
        EventCase{"CarriageReturnsOnly", "data: a\r\rdata: b\r\r", {data("a"), data("b")}},
        EventCase{"MultiLineDataJoinedWithLineFeed", "data: {\"a\":\ndata: 1}\n\n", {data("{\"a\":\n1}")}},
        EventCase{
            "NoSpaceAfterColonAndOnlyOneSpaceRemoved", "data:x\n\ndata:  y\n\n", {data("x"), data(" y")}},
        EventCase{
            "CommentsAndUnknownFieldsIgnored", ": keep-alive\nretry: 10\nfoo: bar\ndata: z\n\n", {data("z")}},
        EventCase{"EventTypeAndIdKeptIdPersists",
                  "event: message\nid: 7\ndata: x\n\ndata: y\n\n",
                  {data("x", "message", "7"), data("y", {}, "7")}},
        EventCase{"FieldWithoutColonIsEmptyData", "data\n\n", {data("")}},
        EventCase{
            "BlankLinesAndTypeWithoutDataDispatchNothing", "\n\n\r\nevent: x\n\ndata: y\n\n", {data("y")}},
        EventCase{"UnfinishedEventAtEndIsDropped", "data: a\n\ndata: b\n", {data("a")}},
        EventCase{"ByteOrderMarkAtStart",
                  "\xEF\xBB\xBF"
                  "data: a\n\n",
                  {data("a")}},
        EventCase{"DoneMarker", "data: [DONE]\n\n", {data("[DONE]")}}),
    [](const auto &info) { return std::string(info.param.name); });

// The limit here is 100 bytes. The first input is one 126-byte line with no end. The second has
// two 66-byte lines, each under the limit, but their joined data is 121 bytes, so the limit covers
// a whole event and not only one line.
TEST(ServerSentEventParser, StopsAtAnOversizedLineOrEvent)
{
    for (const QList<QByteArray> &pieces :
         {QList<QByteArray>{"data: ", QByteArray(60, 'x'), QByteArray(60, 'x')},
          QList<QByteArray>{"data: " + QByteArray(60, 'x') + "\ndata: " + QByteArray(60, 'y') + "\n\n"}}) {
        QList<ServerSentEvent> events;
        ServerSentEventParser parser([&](const ServerSentEvent &event) { events.append(event); }, 100);
        // Only the result of the last `feed` call is kept, since that is the call that crosses the
        // limit.
        bool accepted = true;
        for (const QByteArray &piece : pieces) {
            accepted = parser.feed(piece);
        }
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(parser.overflowed());
        // Once overflowed, the parser refuses all later input, and even complete events that
        // follow are never dispatched.
        EXPECT_FALSE(parser.feed("\n\ndata: later\n\n"));
        EXPECT_TRUE(events.isEmpty());
    }
    // "data: " plus 90 bytes plus two line feeds is 98 bytes, which is under the 100 limit, so the
    // event goes through.
    QList<ServerSentEvent> events;
    ServerSentEventParser parser([&](const ServerSentEvent &event) { events.append(event); }, 100);
    EXPECT_TRUE(parser.feed("data: " + QByteArray(90, 'x') + "\n\n"));
    EXPECT_EQ(events.size(), 1);
}

namespace {

struct DecodedStream
{
    QStringList contents; // per piece, the first choice's content or "-" when absent
    bool finished = false;
    bool lastChoiceFinished = false;
    QString failure;
};

// The stream is fed in one call, and the end state is read afterwards, so the state reflects
// everything up to the first stop. `maxEventSize` is passed through to the decoder's event parser.
DecodedStream decode(const QByteArray &stream,
                     qsizetype maxEventSize = ServerSentEventParser::defaultMaxEventSize)
{
    DecodedStream result;
    ChatStreamDecoder decoder(
        [&](const ChatStreamPiece &piece) {
            // Each piece becomes one entry: "(no choice)" for an empty choice list, the content
            // text, or "-" when the first choice has no content.
            result.contents.append(piece.choices.isEmpty()
                                       ? QStringLiteral("(no choice)")
                                       : piece.choices.first().content.value_or(QStringLiteral("-")));
        },
        maxEventSize);
    decoder.feed(stream);
    result.finished = decoder.isFinished();
    result.lastChoiceFinished = decoder.lastChoiceFinished();
    result.failure = decoder.failure() ? decoder.failure()->description : QString();
    return result;
}

// Builds one complete event holding a chunk with a single choice at index 0. `content` is pasted
// into the JSON unescaped, so it must not contain quotes or backslashes.
QByteArray piece(const char *content)
{
    return QByteArray(R"(data: {"id":"c1","created":1,"choices":[{"index":0,"delta":{"content":")") +
           content + "\"}}]}\n\n";
}

} // namespace

TEST(ChatStreamDecoder, SkipsWhatIsNotAChunkAndStopsAtDoneOrAnError)
{
    // Five of the seven events before "[DONE]" reach the callback, and the others are skipped
    // without failing the stream. A null `error` is not treated as an error. The piece after
    // "[DONE]" is never delivered.
    const DecodedStream tolerant =
        decode("data: not json\n\n"
               "data: [1, 2]\n\n"
               "data: {}\n\n"
               R"(data: {"id":"c1","choices":"none"})"
               "\n\n"
               R"(data: {"id":"c1","choices":[{"delta":{"role":"assistant","content":null}}]})"
               "\n\n"
               R"(data: {"id":"c1","choices":[{"delta":"odd"}],"error":null})"
               "\n\n" +
               piece("text") + "data: [DONE]\n\n" + piece("after the end"));
    EXPECT_EQ(tolerant.contents,
              (QStringList{QStringLiteral("(no choice)"), QStringLiteral("(no choice)"), QStringLiteral("-"),
                           QStringLiteral("-"), QStringLiteral("text")}));
    EXPECT_TRUE(tolerant.finished);
    EXPECT_TRUE(tolerant.failure.isEmpty());

    // An error object stops decoding at once. Its `message` becomes the failure, the later piece
    // and "[DONE]" are ignored, and so `finished` stays false.
    const DecodedStream failed =
        decode(piece("part") +
               R"(data: {"error":{"message":"The server had an error","type":"server_error"}})"
               "\n\n" +
               piece("ignored") + "data: [DONE]\n\n");
    EXPECT_EQ(failed.contents, QStringList{QStringLiteral("part")});
    EXPECT_FALSE(failed.finished);
    EXPECT_EQ(failed.failure, QStringLiteral("The server had an error"));

    // A bare string in `error` is used as the description, and an empty error object still yields
    // a non-empty one.
    EXPECT_EQ(decode(R"(data: {"error":"overloaded"})"
                     "\n\n")
                  .failure,
              QStringLiteral("overloaded"));
    EXPECT_FALSE(decode(R"(data: {"error":{}})"
                        "\n\n")
                     .failure.isEmpty());

    // A stream that just ends, without "[DONE]", is neither finished nor failed.
    const DecodedStream unfinished = decode(piece("a") + piece("b"));
    EXPECT_EQ(unfinished.contents, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(unfinished.finished);
    EXPECT_TRUE(unfinished.failure.isEmpty());

    // With a 200-byte limit, the second event of 506 bytes fails the decode with a size message,
    // and the earlier piece is still kept.
    const DecodedStream oversized = decode(piece("a") + "data: " + QByteArray(500, 'x') + "\n\n", 200);
    EXPECT_EQ(oversized.contents, QStringList{QStringLiteral("a")});
    EXPECT_TRUE(oversized.failure.contains(QStringLiteral("larger than")));
}

// Without "[DONE]" the end of a stream is judged by its last choice: finished when that choice carries a
// finish reason; a later piece without choices (a usage report) changes nothing.
TEST(ChatStreamDecoder, TellsWhetherTheLastChoiceCarriesAFinishReason)
{
    const QByteArray stop = R"(data: {"id":"c1","choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})"
                            "\n\n";
    const QByteArray usage = R"(data: {"id":"c1","choices":[],"usage":{"total_tokens":9}})"
                             "\n\n";
    const QByteArray nullReason =
        R"(data: {"id":"c1","choices":[{"index":0,"delta":{"content":"x"},"finish_reason":null}]})"
        "\n\n";
    // Each case pairs a stream with the expected `lastChoiceFinished`. A piece that has choices
    // but no finish reason, as "b" after `stop` shows, sets it back to false. A null
    // `finish_reason` counts as none, and a usage report alone never sets it.
    const std::pair<QByteArray, bool> cases[] = {
        {piece("a"), false},
        {piece("a") + stop, true},
        {piece("a") + stop + usage, true},
        {piece("a") + stop + piece("b"), false},
        {nullReason, false},
        {usage, false},
    };
    // `finished` stays false in every case, because none of these streams contains "[DONE]".
    for (const auto &[stream, finished] : cases) {
        EXPECT_EQ(decode(stream).lastChoiceFinished, finished) << stream.toStdString();
        EXPECT_FALSE(decode(stream).finished) << stream.toStdString();
    }
}

namespace {

struct TagCase
{
    const char *name;
    // No value stands for a completion that carried no text at all, which is checked apart from an
    // empty string.
    std::optional<QString> answer;
    QStringList expected;
};

class ParseTagListCases : public ::testing::TestWithParam<TagCase>
{
};

} // namespace

TEST_P(ParseTagListCases, KeepsOnlyAPlainArrayOfStrings)
{
    // The answer is wrapped as the text of a `ChatCompletion`, the same form `parseTagList`
    // receives from the client.
    EXPECT_EQ(parseTagList(ChatCompletion{GetParam().answer}), GetParam().expected);
}

// Only a bare JSON array of strings is accepted, with whitespace allowed around it, and its
// strings are kept verbatim, empty and repeated ones included, with no count limit. Code fences,
// surrounding prose, mixed element types, objects, single strings, and empty or missing text all
// give the same empty list as "[]".
INSTANTIATE_TEST_SUITE_P(
    Answers, ParseTagListCases,
    ::testing::Values(TagCase{"TwoStringsInOrder",
                              QStringLiteral(R"(["zebra", "Ada Lovelace"])"),
                              {QStringLiteral("zebra"), QStringLiteral("Ada Lovelace")}},
                      TagCase{"SevenStringsAllKept", QStringLiteral(R"(["a","b","c","d","e","f","g"])"),
                              QStringLiteral("a b c d e f g").split(QLatin1Char(' '))},
                      TagCase{"KeptAsGivenNotTrimmedOrDeduplicated",
                              QStringLiteral(" [\" AI \", \" AI \", \"\"]\n"),
                              {QStringLiteral(" AI "), QStringLiteral(" AI "), QString()}},
                      TagCase{"EmptyArray", QStringLiteral("[]"), {}},
                      TagCase{"CodeFence", QStringLiteral("```json\n[\"a\"]\n```"), {}},
                      TagCase{"SentenceBefore", QStringLiteral("Here are the tags: [\"a\"]"), {}},
                      TagCase{"MixedStringsAndNumbers", QStringLiteral(R"(["a", 1])"), {}},
                      TagCase{"Object", QStringLiteral(R"({"tags":["a"]})"), {}},
                      TagCase{"BareString", QStringLiteral(R"("a")"), {}}, TagCase{"Empty", QString(), {}},
                      TagCase{"NoText", std::nullopt, {}}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct CategoryCase
{
    const char *name;
    QByteArray answer;
    std::optional<CategoryResult> expected;
};

class CategoryResultCases : public ::testing::TestWithParam<CategoryCase>
{
};

} // namespace

// `fromJson` gives a value only when both `category` and `subcategory` are strings. An empty
// string and a category name outside any list are accepted, and extra keys are ignored.
TEST_P(CategoryResultCases, NeedsBothNamesAsStrings)
{
    EXPECT_EQ(CategoryResult::fromJson(GetParam().answer), GetParam().expected);
}

// A missing key, a number or null in place of a string, fenced or surrounded JSON, an array and
// empty input each give no value.
INSTANTIATE_TEST_SUITE_P(
    Answers, CategoryResultCases,
    ::testing::Values(
        CategoryCase{"ExtraKeyIgnored", R"({"category":"Technology","subcategory":"AI","confidence":0.9})",
                     CategoryResult{QStringLiteral("Technology"), QStringLiteral("AI")}},
        CategoryCase{"OutsideTheTaxonomyPassesThrough", R"({"category":"Cooking","subcategory":""})",
                     CategoryResult{QStringLiteral("Cooking"), QString()}},
        CategoryCase{"MissingSubcategory", R"({"category":"Technology"})", std::nullopt},
        CategoryCase{"NumberInsteadOfString", R"({"category":1,"subcategory":"AI"})", std::nullopt},
        CategoryCase{"NullSubcategory", R"({"category":"Science","subcategory":null})", std::nullopt},
        CategoryCase{"CodeFence", "```json\n{\"category\":\"Science\",\"subcategory\":\"AI\"}\n```",
                     std::nullopt},
        CategoryCase{"TextAround", R"(Sure: {"category":"Science","subcategory":"AI"})", std::nullopt},
        CategoryCase{"Array", R"([{"category":"Science","subcategory":"AI"}])", std::nullopt},
        CategoryCase{"Empty", "", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });
