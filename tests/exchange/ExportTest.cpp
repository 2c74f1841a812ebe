// The export writers: Brevora's own JSON through its parser and back byte for byte, CSV and bookmark
// files read back by the readers of those formats, and Markdown notes with their front matter.
#include "exchange/CsvExportWriter.h"
#include "exchange/CsvReader.h"
#include "exchange/HtmlExportWriter.h"
#include "exchange/ImportAddress.h"
#include "exchange/JsonExportWriter.h"
#include "exchange/LibraryJsonImport.h"
#include "exchange/MarkdownExportWriter.h"
#include "exchange/MarkdownNote.h"
#include "exchange/NetscapeImport.h"
#include "exchange/YamlText.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace brevora {
namespace {

// Articles with what tends to break writers: quotes, commas, line breaks, markup, control characters,
// text beyond the Basic Multilingual Plane, no title, no date, no tags.
QList<Article> awkwardArticles()
{
    // The query holds & and a double quote, which each writer must escape in its own way. The
    // date's 123 milliseconds survive only in JSON, since the round trip below compares whole
    // articles. CSV, HTML and Markdown keep whole seconds.
    Article full = Article::placeholder(QStringLiteral("https://example.com/a?x=1&y=\"2\""));
    full.host = QStringLiteral("example.com");
    full.title = QStringLiteral("Commas, \"quotes\" & <tags> \u2014 caf\u00e9 \U0001F680");
    // Holds a CR LF, a tab and the U+0001 control character.
    full.article = QStringLiteral("Line one\nLine two\r\n\ttabbed \u0001 control");
    full.summary = QStringLiteral("**Bold** summary,\nwith \"quotes\" and a, comma");
    full.category = QStringLiteral("Technology");
    full.subcategory = QStringLiteral("AI");
    full.tags = {QStringLiteral("machine learning"), QStringLiteral("it's"), QStringLiteral("<b>")};
    full.isFavorite = true;
    full.modifiedDate = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), Qt::UTC);

    Article bare = Article::placeholder(QStringLiteral("http://example.org/"));

    Article other = Article::placeholder(QStringLiteral("https://example.net/path/%E2%9C%93"));
    // U+2028 is a line separator inside a title.
    other.title = QStringLiteral("'Single' quotes\u2028and a separator");
    // A summary that opens with "---" like a front-matter fence. The note must keep it as body
    // text.
    other.summary = QStringLiteral("---\nnot front matter\n");
    other.modifiedDate = QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    return {full, bare, other};
}

// Takes the writer as an rvalue so exportOf can pass a temporary. It calls begin, then write once
// per article, then finish, expecting each to succeed, and returns everything the buffer
// collected.
QByteArray exported(ExportWriter &&writer, QBuffer &buffer, const QList<Article> &articles)
{
    EXPECT_TRUE(writer.begin().ok());
    for (const Article &article : articles) {
        EXPECT_TRUE(writer.write(article).ok());
    }
    EXPECT_TRUE(writer.finish().ok());
    return buffer.data();
}

template <typename Writer>
QByteArray exportOf(const QList<Article> &articles)
{
    // The buffer is opened before the writer gets it. On a never-opened buffer begin fails, as the
    // last test shows.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return exported(Writer(buffer), buffer, articles);
}

TEST(JsonExport, ExportImportExportGivesTheSameBytes)
{
    const QList<Article> articles = awkwardArticles();
    const QByteArray first = exportOf<JsonExportWriter>(articles);
    // The JSON opens with a fixed header and a line break, and closes with "\n]}\n".
    EXPECT_TRUE(first.startsWith(R"({"format":"brevora-library","version":1,"articles":[)"
                                 "\n"));
    EXPECT_TRUE(first.endsWith("\n]}\n"));

    // Parses the export with the library's own importer. It must skip nothing and give back
    // articles equal to the originals in every field, milliseconds included.
    const Result<ImportResult> imported = parseLibraryJson(first);
    ASSERT_TRUE(imported.ok()) << imported.error().description.toStdString();
    EXPECT_EQ(imported.value().skippedCount(), 0);
    QList<Article> again;
    for (const ImportedLink &link : imported.value().links()) {
        again.append(link.article);
    }
    EXPECT_EQ(again, articles);
    // Exporting the re-imported articles must give the exact same bytes.
    EXPECT_EQ(exportOf<JsonExportWriter>(again), first);

    // An empty library too.
    const QByteArray empty = exportOf<JsonExportWriter>({});
    const Result<ImportResult> none = parseLibraryJson(empty);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none.value().links().isEmpty());
    // With no articles only the header, a line break and the closing remain.
    EXPECT_EQ(empty, R"({"format":"brevora-library","version":1,"articles":[)"
                     "\n]}\n");
}

TEST(CsvExport, QuotesAsRfc4180SoEveryFieldReadsBack)
{
    const QList<Article> articles = awkwardArticles();
    const QByteArray csv = exportOf<CsvExportWriter>(articles);
    // Seven columns in a fixed order, with CR LF line ends as RFC 4180 uses.
    EXPECT_TRUE(csv.startsWith("url,title,category,tags,added,favourite,summary\r\n"));
    EXPECT_TRUE(csv.contains("\r\nhttp://example.org/,,,,,false,\r\n"));

    CsvReader reader(csv);
    // This first record is the header row, which is discarded.
    ASSERT_TRUE(reader.next().has_value());
    for (const Article &article : articles) {
        const std::optional<CsvRecord> row = reader.next();
        ASSERT_TRUE(row.has_value());
        EXPECT_TRUE(row->fault.isEmpty());
        // The added column is ISO text with whole seconds. Tags are compared through joinTags, the
        // same function the writer is expected to use.
        const QString added = article.modifiedDate ? article.modifiedDate->toString(Qt::ISODate) : QString();
        EXPECT_EQ(row->fields,
                  QStringList({article.url, article.title, article.category, joinTags(article.tags), added,
                               article.isFavorite ? QStringLiteral("true") : QStringLiteral("false"),
                               article.summary}));
    }
    EXPECT_FALSE(reader.next().has_value());
    // Inner quotes are doubled and the whole field is wrapped in quotes: say "hi" becomes "say
    // ""hi""".
    EXPECT_EQ(CsvExportWriter::field(QStringLiteral("say \"hi\"")), "\"say \"\"hi\"\"\"");
}

TEST(HtmlExport, ABookmarkManagerReadsBackAddressTitleDateAndTags)
{
    const QList<Article> articles = awkwardArticles();
    const QByteArray html = exportOf<HtmlExportWriter>(articles);
    EXPECT_TRUE(html.startsWith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"));
    // Attribute escaping maps & to &amp;, " to &quot;, ' to &#39; and < > to &lt; &gt;. ADD_DATE
    // is in seconds: 2024-05-06 00:00 UTC is 1714953600, plus 7:08:09 (25689 s) gives 1714979289.
    EXPECT_TRUE(html.contains(
        R"(<DT><A HREF="https://example.com/a?x=1&amp;y=&quot;2&quot;" ADD_DATE="1714979289" )"
        R"(TAGS="machine learning,it&#39;s,&lt;b&gt;">Commas, &quot;quotes&quot; &amp; &lt;tags&gt;)"));
    // The title's literal "<tags>" must never appear unescaped.
    EXPECT_FALSE(html.contains("<tags>"));

    const Result<ImportResult> read = parseNetscapeBookmarks(html);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.value().links().size(), articles.size());
    for (qsizetype i = 0; i < articles.size(); ++i) {
        const Article &back = read.value().links().at(i).article;
        // An address is imported fully encoded, as the library keeps addresses.
        EXPECT_EQ(back.url, importAddress(articles.at(i).url).value());
        // The reader collapses whitespace in titles, so the expected title goes through
        // simplified() as well.
        EXPECT_EQ(back.title, articles.at(i).title.simplified());
        EXPECT_EQ(back.tags, articles.at(i).tags);
        EXPECT_EQ(back.modifiedDate.has_value(), articles.at(i).modifiedDate.has_value());
        if (back.modifiedDate) {
            // Compared in whole seconds, since ADD_DATE cannot carry the 123 milliseconds.
            EXPECT_EQ(back.modifiedDate->toSecsSinceEpoch(), articles.at(i).modifiedDate->toSecsSinceEpoch());
        }
    }
}

TEST(MarkdownExport, TheNoteHoldsFrontMatterThenTheSummary)
{
    const QList<Article> articles = awkwardArticles();
    // Every string value is double-quoted with YAML escapes. The date is bare ISO with Z and no
    // milliseconds, and tags form a flow list. A blank line separates the closing fence from the
    // summary.
    EXPECT_EQ(QString::fromUtf8(markdownNote(articles.at(0))),
              QStringLiteral("---\n"
                             "title: \"Commas, \\\"quotes\\\" & <tags> \u2014 caf\u00e9 \U0001F680\"\n"
                             "url: \"https://example.com/a?x=1&y=\\\"2\\\"\"\n"
                             "site: \"example.com\"\n"
                             "category: \"Technology\"\n"
                             "subcategory: \"AI\"\n"
                             "tags: [\"machine learning\", \"it's\", \"<b>\"]\n"
                             "added: 2024-05-06T07:08:09Z\n"
                             "favourite: true\n"
                             "---\n"
                             "\n"
                             "**Bold** summary,\nwith \"quotes\" and a, comma\n"));
    // Without a host stored the site comes from the address; without a date it is null.
    EXPECT_EQ(markdownNote(articles.at(1)), "---\n"
                                            "title: \"\"\n"
                                            "url: \"http://example.org/\"\n"
                                            "site: \"example.org\"\n"
                                            "category: \"\"\n"
                                            "subcategory: \"\"\n"
                                            "tags: []\n"
                                            "added: null\n"
                                            "favourite: false\n"
                                            "---\n"
                                            "\n");
}

TEST(MarkdownExport, YamlQuotingEscapesWhatWouldBreakOrChangeTheValue)
{
    const struct
    {
        QString text;
        const char *quoted;
    } cases[] = {
        {QStringLiteral("plain"), R"("plain")"},
        {QStringLiteral("yes"), R"("yes")"},
        {QStringLiteral("- item: #1"), R"("- item: #1")"},
        {QStringLiteral("back\\slash \"quote\""), R"("back\\slash \"quote\"")"},
        {QStringLiteral("line\nbreak\ttab\rreturn"), R"("line\nbreak\ttab\rreturn")"},
        {QStringLiteral("\u0007bell\u001b[0m\u007f\u009b"), R"("\x07bell\x1B[0m\x7F\x9B")"},
        {QStringLiteral("nel\u0085ls\u2028ps\u2029bom\uFEFF"), R"("nel\Nls\Lps\Pbom\uFEFF")"},
        {QStringLiteral("caf\u00e9 \U0001F680"), "\"caf\u00e9 \U0001F680\""},
        {QString(QChar(0xD800)), "\"\uFFFD\""},
    };
    for (const auto &[text, quoted] : cases) {
        // On failure, prints the expected quoted form.
        EXPECT_EQ(yamlQuoted(text), QString::fromUtf8(quoted)) << quoted;
    }
}

// A file named "Same title.md" already exists. The first article therefore gets " (2)". The second
// article's title differs only in case, so it clashes too and gets " (3)". The untitled article is
// named after its host.
TEST(MarkdownExport, WritesOneNotePerArticleAndNeverOverwritesAFile)
{
    QTemporaryDir temporary;
    const QString folder = QDir(temporary.path()).filePath(QStringLiteral("notes/inner"));
    // The nested folder is created in advance, so this test does not depend on the writer creating
    // parents.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile existing(QDir(folder).filePath(QStringLiteral("Same title.md")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    Article first = Article::placeholder(QStringLiteral("https://example.com/1"));
    first.title = QStringLiteral("Same title");
    Article second = Article::placeholder(QStringLiteral("https://example.com/2"));
    second.title = QStringLiteral("same TITLE");
    const Article untitled = Article::placeholder(QStringLiteral("https://untitled.example.com/x"));

    MarkdownExportWriter writer(folder);
    ASSERT_TRUE(writer.begin().ok());
    QStringList written;
    for (const Article &article : {first, second, untitled}) {
        ASSERT_TRUE(writer.write(article).ok());
        written.append(writer.lastFileName());
    }
    ASSERT_TRUE(writer.finish().ok());
    EXPECT_EQ(written, QStringList({QStringLiteral("Same title (2).md"), QStringLiteral("same TITLE (3).md"),
                                    QStringLiteral("untitled.example.com.md")}));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    // The file that was there before keeps its original content.
    EXPECT_EQ(existing.readAll(), "mine");
    QFile note(QDir(folder).filePath(written.at(0)));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    // The written file holds exactly what markdownNote produces for that article.
    EXPECT_EQ(note.readAll(), markdownNote(first));
}

TEST(ExportWriters, AWriteThatFailsIsAnErrorNotASilentShortFile)
{
    // A QBuffer that was never opened, so every write to it fails.
    QBuffer closed;
    JsonExportWriter json(closed);
    const Status<> begun = json.begin();
    ASSERT_FALSE(begun.ok());
    // The error must say the export cannot be written, and the cause follows in parentheses.
    EXPECT_TRUE(begun.error().description.startsWith(QStringLiteral("the export cannot be written (")));
    CsvExportWriter csv(closed);
    // A CSV write to the same closed buffer must fail too rather than silently write nothing.
    EXPECT_FALSE(csv.write(Article::placeholder(QStringLiteral("https://example.com/"))).ok());

    QTemporaryDir temporary;
    // An ordinary file is made here. Using it as a parent folder below means the notes folder
    // cannot be created, so begin must fail.
    QFile blocker(QDir(temporary.path()).filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MarkdownExportWriter markdown(QDir(blocker.fileName()).filePath(QStringLiteral("notes")));
    EXPECT_FALSE(markdown.begin().ok());
}

} // namespace
} // namespace brevora
