/*
 * Tests that ConsoleSink strips terminal control characters from text, renders JSON without any
 * byte a terminal acts on while keeping its values, and sends log, result and error lines to the
 * right stream. The cases cover C0 codes, C1 codes, DEL and backspace, while tab, line feed and
 * printable non-ASCII text must survive.
 */
#include "base/ConsoleSink.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using brevora::ConsoleSink;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Puts one UTF-16 code unit between two UTF-8 parts, so control codes can be placed without
// escapes in the literals.
QString withCode(const char *before, char16_t code, const char *after)
{
    return QString::fromUtf8(before) + QChar(code) + QString::fromUtf8(after);
}

TEST(ConsoleSink, TextLosesEveryControlCharacterButLineFeedAndTab)
{
    const struct
    {
        QString text;
        QString printed;
        const char *what;
    } cases[] = {
        {withCode("", 0x1b, "]0;owned") + QChar(0x07) + QStringLiteral("Title"),
         QStringLiteral("]0;ownedTitle"), "a title change (OSC ... BEL)"},
        {withCode("a", 0x1b, "[2Jb"), QStringLiteral("a[2Jb"), "clearing the screen (ESC [)"},
        {withCode("a", 0x9b, "31mb"), QStringLiteral("a31mb"), "the one-character CSI of C1"},
        {withCode("a", 0x9d, "0;x") + QChar(0x9c), QStringLiteral("a0;x"), "the C1 OSC and its end"},
        {withCode("line", 0x0d, "over"), QStringLiteral("lineover"), "a carriage return"},
        {withCode("a", 0x00, "b") + QChar(0x7f) + QChar(0x08), QStringLiteral("ab"),
         "NUL, DEL and backspace"},
        {QStringLiteral("one\ttwo\nthree"), QStringLiteral("one\ttwo\nthree"), "tab and line feed stay"},
        {QStringLiteral("Café, 日本語, \U0001F989, \u00a0"),
         QStringLiteral("Café, 日本語, \U0001F989, \u00a0"), "letters, symbols and the no-break space stay"},
    };
    for (const auto &[text, printed, what] : cases) {
        EXPECT_EQ(ConsoleSink::withoutControlCharacters(text), printed) << what;
    }
}

TEST(ConsoleSink, JsonKeepsItsValuesAndNoByteATerminalActsOn)
{
    const QJsonArray values{withCode("title", 0x1b, "]0;x") + QChar(0x07),
                            withCode("", 0x9b, "2J") + QChar(0x7f) + QChar(0x85),
                            QStringLiteral("Café \u00a0\u00bf")};
    // The values must parse back equal, so control characters have to be escaped in the JSON
    // rather than removed.
    const QByteArray printed = ConsoleSink::jsonForTerminal(QJsonDocument(values).toJson());
    EXPECT_EQ(QJsonDocument::fromJson(printed).array(), values) << printed.constData();
    for (const char byte : printed) {
        const auto code = static_cast<unsigned char>(byte);
        EXPECT_TRUE(code >= 0x20 || code == '\n') << int(code);
        EXPECT_NE(code, 0x7f);
    }
    // C1 codes are U+0080 to U+009F, encoded in UTF-8 as 0xC2 followed by 0x80 to 0x9F, so those
    // byte pairs must not appear raw; U+00A0 encodes as 0xC2 0xA0 and must stay.
    EXPECT_FALSE(printed.contains("\xc2\x9b"));
    EXPECT_FALSE(printed.contains("\xc2\x85"));
    EXPECT_TRUE(printed.contains("\xc2\xa0")) << "the no-break space is no control";
}

TEST(ConsoleSink, LogLinesGoWhereTheProgramRoutesThem)
{
    // The first log line lands on standard output before any routing; routing back at the end
    // restores the state the test started from for later tests.
    CaptureStdout();
    CaptureStderr();
    ConsoleSink::log(QStringLiteral("first log line"));
    ConsoleSink::writeLine(ConsoleSink::Channel::result, QStringLiteral("a result"));
    ConsoleSink::writeLine(ConsoleSink::Channel::error, QStringLiteral("an error"));
    ConsoleSink::routeLog(ConsoleSink::Stream::standardError);
    ConsoleSink::log(QStringLiteral("second log line"));
    ConsoleSink::routeLog(ConsoleSink::Stream::standardOutput);
    const std::string out = GetCapturedStdout();
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(out, "first log line\na result\n");
    EXPECT_EQ(err, "an error\nsecond log line\n");
}

} // namespace
