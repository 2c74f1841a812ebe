// Each import format over its sample file under data/, which holds the awkward cases of that format.
#include "exchange/Import.h"
#include "exchange/InstapaperImport.h"
#include "exchange/LibraryJsonImport.h"
#include "exchange/NetscapeImport.h"
#include "exchange/OmnivoreImport.h"
#include "exchange/PocketImport.h"
#include "exchange/UrlListImport.h"
#include "exchange/WallabagImport.h"
#include "ExchangeTestData.h"

#include <gtest/gtest.h>

namespace brevora {
namespace {

using test::expectLinks;
using test::expectSkipped;
using test::readExchangeData;

QStringList tags(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names) {
        list.append(QString::fromUtf8(name));
    }
    return list;
}

TEST(NetscapeImport, ReadsNestedFoldersDatesTagsAndEntitiesAndSkipsWhatIsNoWebAddress)
{
    const Result<ImportResult> result =
        parseNetscapeBookmarks(readExchangeData(QStringLiteral("bookmarks.html")));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    expectLinks(
        result.value(),
        {
            {"https://example.com/top", "Top & \"quoted\" title", "2023-11-14T22:15:00Z",
             tags({"news", "tech"}), false, "line 11"},
            {"https://example.org/deep/a?x=1&y=2",
             "Deep link over two lines",
             "2023-11-14T22:16:40Z",
             {},
             false,
             "line 14"},
            {"http://example.net/deepest", "Caf\u00e9 \u2014 deepest", "", tags({"one", "two"}), false,
             "line 18"},
            // The user name and password are dropped; a date in milliseconds is read as one.
            {"https://example.com/private", "Private", "2023-11-14T22:20:00Z", {}, false, "line 29"},
            {"https://example.com/untitled", "", "", {}, false, "line 30"},
            // A link left open ends where the next entry starts, and is not read twice.
            {"https://example.com/open", "Left open", "2023-11-14T22:21:40Z", {}, false, "line 31"},
            {"https://example.com/after", "After the open one", "2023-11-14T22:23:20Z", {}, false, "line 32"},
        });
    expectSkipped(result.value(),
                  {
                      {"line 22", "not an http or https address: \"javascript:alert(1)\""},
                      {"line 23", "not an http or https address"},
                      {"line 24", "not an http or https address: \"ftp://files.example.com/pub\""},
                      {"line 25", "not an address: \"/relative/path\""},
                      {"line 26", "no address"},
                      {"line 28", "the same address as line 11"},
                  });
}

TEST(NetscapeImport, ReadsTheOlderReadItLaterExportWithByteOrderMarkAndCrLf)
{
    const Result<ImportResult> result =
        parseNetscapeBookmarks(readExchangeData(QStringLiteral("read-it-later.html")));
    ASSERT_TRUE(result.ok());
    expectLinks(result.value(),
                {
                    {"https://example.com/unread", "Unread article", "2020-09-13T12:26:40Z",
                     tags({"later", "read"}), false, "line 7"},
                    {"https://example.com/no-tags", "No tags", "2020-09-13T12:26:41Z", {}, false, "line 8"},
                    {"https://example.com/archived", "Archived article", "2017-07-14T02:40:00Z",
                     tags({"old"}), false, "line 12"},
                });
    expectSkipped(result.value(), {});
}

TEST(PocketImport, ReadsQuotedFieldsAndPipeTagsAndSkipsBadRecordsWithTheirLines)
{
    const Result<ImportResult> result = parsePocketCsv(readExchangeData(QStringLiteral("pocket.csv")));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    expectLinks(
        result.value(),
        {
            {"https://example.com/one", "Commas, \"quotes\" and more", "2023-11-14T22:13:20Z",
             tags({"tech", "news"}), false, "line 2"},
            {"https://example.com/two",
             "A title over two lines",
             "2023-11-14T22:13:21Z",
             {},
             false,
             "line 3"},
            {"https://example.com/three", "Plain title", "", tags({"solo"}), false, "line 5"},
            // A title that only repeats the address is no title.
            {"https://example.com/four", "", "2023-11-14T22:13:25Z", tags({"a", "b"}), false, "line 9"},
            {"https://example.com/last", "Last", "2023-11-14T22:13:26Z", {}, false, "line 12"},
        });
    expectSkipped(result.value(), {
                                      {"line 6", "text after the closing quote of field 1"},
                                      {"line 7", "not an http or https address"},
                                      {"line 8", "the same address as line 2"},
                                      {"line 10", "the record ends before its \"url\" field"},
                                  });
}

TEST(PocketImport, AQuoteNeverClosedKeepsWhatCameBeforeAndSaysWhatWasNotRead)
{
    const Result<ImportResult> result =
        parsePocketCsv(readExchangeData(QStringLiteral("pocket-unclosed.csv")));
    ASSERT_TRUE(result.ok());
    expectLinks(result.value(),
                {{"https://example.com/first", "First", "2023-11-14T22:13:20Z", {}, false, "line 2"}});
    expectSkipped(
        result.value(),
        {{"line 3", "a quoted field opened on line 3 is never closed, so the rest of the file (to line 4)"}});
}

TEST(InstapaperImport, StarredFolderIsTheFavouriteAndJsonTagsAreRead)
{
    const Result<ImportResult> result =
        parseInstapaperCsv(readExchangeData(QStringLiteral("instapaper.csv")));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    expectLinks(
        result.value(),
        {
            {"https://example.com/starred", "Starred one", "2023-07-22T04:26:40Z", tags({"reading", "ai"}),
             true, "line 2"},
            {"https://example.com/unread", "Unread one", "2023-07-22T04:26:41Z", {}, false, "line 3"},
            {"https://example.com/folder", "In a folder", "2023-07-22T04:26:42Z", {}, false, "line 5"},
        });
    expectSkipped(result.value(),
                  {{"line 6", "not an http or https address: \"mailto:someone@example.com\""}});
}

TEST(OmnivoreImport, ReadsEveryMetadataFileOfTheFolderAndSkipsDeletedEntries)
{
    const Result<ImportResult> result = importFile(test::exchangeData(QStringLiteral("omnivore")));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(result.value().format(), ImportFormat::omnivore);
    expectLinks(result.value(), {
                                    {"https://example.com/omni-1", "First saved", "2024-01-15T10:20:30Z",
                                     tags({"Newsletter", "tech"}), false, "metadata_0_to_1.json, entry 1"},
                                    {"https://example.com/omni-2", "Archived one", "2024-02-01T08:00:00Z",
                                     tags({"object label"}), false, "metadata_0_to_1.json, entry 2"},
                                });
    expectSkipped(result.value(),
                  {
                      {"metadata_2_to_4.json, entry 1", "marked deleted"},
                      {"metadata_2_to_4.json, entry 2", "no address"},
                      {"metadata_2_to_4.json, entry 3", "the same address as metadata_0_to_1.json, entry 1"},
                  });
}

TEST(WallabagImport, ReadsStarsTagsAndDatesInEitherOffsetForm)
{
    const Result<ImportResult> result = parseWallabagJson(readExchangeData(QStringLiteral("wallabag.json")));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    expectLinks(result.value(), {
                                    {"https://example.com/w1", "Starred by number", "2023-05-10T06:30:00Z",
                                     tags({"science", "space"}), true, "entry 1"},
                                    {"https://example.com/w2", "Starred by true", "2023-05-11T07:00:00Z",
                                     tags({"labelled"}), true, "entry 2"},
                                    {"https://example.com/w3", "Not starred", "", {}, false, "entry 3"},
                                });
    expectSkipped(result.value(), {{"entry 4", "not an object"}, {"entry 5", "no address"}});
}

TEST(UrlListImport, SkipsCommentsAndBlankLinesAndNamesEveryOtherLineThatIsNoAddress)
{
    const Result<ImportResult> result = parseUrlList(readExchangeData(QStringLiteral("urls.txt")));
    ASSERT_TRUE(result.ok());
    expectLinks(result.value(), {
                                    {"https://example.com/u1", "", "", {}, false, "line 2"},
                                    {"https://example.com/u2", "", "", {}, false, "line 4"},
                                    {"http://example.com/u3", "", "", {}, false, "line 8"},
                                });
    expectSkipped(result.value(), {
                                      {"line 5", "not an address: \"not an address\""},
                                      {"line 6", "not an http or https address: \"file:///etc/passwd\""},
                                      {"line 7", "the same address as line 2"},
                                  });
}

TEST(LibraryJsonImport, KeepsEveryStoredFieldAndFillsWhatAnEntryLeavesOut)
{
    const Result<ImportResult> result = parseLibraryJson(readExchangeData(QStringLiteral("library.json")));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    ASSERT_EQ(result.value().links().size(), 2);
    Article full = Article::placeholder(QStringLiteral("https://example.com/full"));
    full.host = QStringLiteral("example.com");
    full.title = QStringLiteral("Full article");
    full.article = QStringLiteral("Page text");
    full.summary = QStringLiteral("**Bold** summary");
    full.category = QStringLiteral("Science");
    full.tags = tags({"space", "nasa"});
    full.isFavorite = true;
    full.modifiedDate = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);
    EXPECT_EQ(result.value().links().at(0).article, full);
    Article partial = Article::placeholder(QStringLiteral("https://example.com/partial"));
    partial.title = QStringLiteral("Only a title");
    EXPECT_EQ(result.value().links().at(1).article, partial);
    expectSkipped(result.value(), {
                                      {"entry 3", "\"tags\" is missing or not a list"},
                                      {"entry 4", "not an http or https address"},
                                      {"entry 5", "not an object"},
                                  });
}

TEST(ImportFormats, AFileThatIsNotWhatItsFormatNeedsIsAnErrorNamingTheProblem)
{
    const struct
    {
        ImportFormat format;
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {ImportFormat::json, readExchangeData(QStringLiteral("library-truncated.json")),
         "it is not valid JSON ("},
        {ImportFormat::json, readExchangeData(QStringLiteral("library-newer.json")),
         "it was written in format version 2 by a newer Brevora; this one reads version 1"},
        {ImportFormat::json, "[]", "not a Brevora library export"},
        {ImportFormat::json, R"({"format":"brevora-library","version":1.5,"articles":[]})",
         "not a format version"},
        {ImportFormat::json, R"({"format":"brevora-library","version":1,"articles":{}})",
         "\"articles\" is not a list"},
        {ImportFormat::wallabag, "[{\"url\": \"https://example.com/\"", "it is not valid JSON ("},
        {ImportFormat::wallabag, "{\"url\": \"https://example.com/\"}", "not a list of links"},
        {ImportFormat::omnivore, "", "it is not valid JSON"},
        {ImportFormat::pocket, "title,address\nx,https://example.com/\n",
         "its first line names no \"url\" column"},
        {ImportFormat::instapaper, "", "its first line names no \"URL\" column"},
        {ImportFormat::pocket, "\"url,title\n", "its first line names no \"url\" column"},
    };
    for (const auto &[format, bytes, error] : cases) {
        const Result<ImportResult> result = parseImport(format, bytes);
        ASSERT_FALSE(result.ok()) << bytes.toStdString();
        EXPECT_TRUE(result.error().description.contains(QString::fromUtf8(error)))
            << result.error().description.toStdString();
    }
    // The line the JSON breaks on is named.
    const Result<ImportResult> broken =
        parseWallabagJson("[\n{\"url\": \"https://example.com/\"},\n{\"url\" 1}\n]");
    ASSERT_FALSE(broken.ok());
    EXPECT_TRUE(broken.error().description.endsWith(QStringLiteral("on line 3)")))
        << broken.error().description.toStdString();
}

TEST(ImportFormats, TagsAreSplitAtCommasTrimmedAndKeptOnce)
{
    const Result<ImportResult> result = parseWallabagJson(
        R"([{"url": "https://example.com/", "tags": ["a, b", " a ", "", "new\nline", "B", {"label": "c"}, 7]}])");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value().links().at(0).article.tags, tags({"a", "b", "new line", "B", "c"}));
}

TEST(ImportFormats, AddressesAreTakenOnlyWhenAbsoluteHttpWithAHost)
{
    const struct
    {
        const char *line;
        const char *address; // empty: skipped
    } cases[] = {
        {"https://example.com/a", "https://example.com/a"},
        {"HTTPS://EXAMPLE.com/Path", "https://example.com/Path"},
        {"http://user:pass@example.com/", "http://example.com/"},
        {"https://example.com/caf\u00e9", "https://example.com/caf%C3%A9"},
        {"https://example.com/a b?q=\"x\"", "https://example.com/a%20b?q=%22x%22"},
        {"https:///no-host", ""},
        {"https://", ""},
        {"http:example.com", ""},
        {"example.com/page", ""},
        {"data:text/html,<b>x</b>", ""},
        {"https://exa mple.com/", ""},
    };
    for (const auto &[line, address] : cases) {
        const Result<ImportResult> result = parseUrlList(line);
        ASSERT_TRUE(result.ok());
        if (*address) {
            ASSERT_EQ(result.value().links().size(), 1) << line;
            EXPECT_EQ(result.value().links().at(0).article.url, QString::fromUtf8(address));
        } else {
            EXPECT_TRUE(result.value().links().isEmpty()) << line;
            EXPECT_EQ(result.value().skippedCount(), 1) << line;
        }
    }
}

} // namespace
} // namespace brevora
