// Reading whole exports: files, zip archives and folders, the format found from the content, and the
// byte limits that keep a large file or a zip bomb from being read.
#include "exchange/FormatDetection.h"
#include "exchange/Import.h"
#include "exchange/ImportFolder.h"
#include "exchange/ZipArchive.h"
#include "ExchangeTestData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <thread>

namespace brevora {
namespace {

using test::exchangeData;
using test::expectSkipped;
using test::readExchangeData;
using test::zipOf;

QStringList urlsOf(const ImportResult &result)
{
    QStringList urls;
    for (const ImportedLink &link : result.links()) {
        urls.append(link.article.url);
    }
    return urls;
}

// Thirty-nine addresses of 23 bytes a line.
QByteArray addresses(const char *site)
{
    QByteArray text;
    for (int i = 10; i < 49; ++i) {
        text += "https://" + QByteArray(site) + '/' + QByteArray::number(i) + '\n';
    }
    return text;
}

TEST(ImportDetection, EverySampleFileShowsItsFormat)
{
    const struct
    {
        const char *file;
        std::optional<ImportFormat> format;
    } cases[] = {
        {"bookmarks.html", ImportFormat::netscape},
        {"read-it-later.html", ImportFormat::netscape},
        {"pocket.csv", ImportFormat::pocket},
        {"pocket-unclosed.csv", ImportFormat::pocket},
        {"instapaper.csv", ImportFormat::instapaper},
        {"omnivore/metadata_0_to_1.json", ImportFormat::omnivore},
        {"wallabag.json", ImportFormat::wallabag},
        {"urls.txt", ImportFormat::urls},
        {"library.json", ImportFormat::json},
        {"library-truncated.json", ImportFormat::json},
    };
    for (const auto &[file, format] : cases) {
        EXPECT_EQ(detectImportFormat(readExchangeData(QString::fromUtf8(file))), format) << file;
    }
    EXPECT_EQ(detectImportFormat("just some words\nand more"), std::nullopt);
    EXPECT_EQ(detectImportFormat(""), std::nullopt);
    EXPECT_EQ(detectImportFormat(QByteArray("\x00\x01\x02\xFF", 4)), std::nullopt);
    // UTF-16 with its mark, as some Windows tools save text.
    EXPECT_EQ(detectImportFormat(QByteArray("\xFF\xFE<\0!\0D\0", 8)), ImportFormat::netscape);
    EXPECT_TRUE(isZipArchive(readExchangeData(QStringLiteral("pocket.zip"))));
}

TEST(ImportFile, AZipIsReadAsTheFilesItsFormatReadsAndRepeatsAcrossThemAreSkipped)
{
    const Result<ImportResult> result = importFile(exchangeData(QStringLiteral("pocket.zip")));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(result.value().format(), ImportFormat::pocket);
    EXPECT_EQ(
        urlsOf(result.value()),
        QStringList({QStringLiteral("https://example.com/one"), QStringLiteral("https://example.com/two"),
                     QStringLiteral("https://example.com/three"), QStringLiteral("https://example.com/four"),
                     QStringLiteral("https://example.com/last"),
                     QStringLiteral("https://example.com/second-part")}));
    expectSkipped(result.value(),
                  {
                      {"part_000000.csv, line 6", "text after the closing quote"},
                      {"part_000000.csv, line 7", "not an http or https address"},
                      {"part_000000.csv, line 8", "the same address as line 2"},
                      {"part_000000.csv, line 10", "the record ends before"},
                      {"part_000001.csv, line 3", "the same address as part_000000.csv, line 3"},
                  });
}

TEST(ImportFile, ABrokenFileInAZipIsSkippedWholeAndTheOthersAreRead)
{
    const Result<ImportResult> result =
        importFile(exchangeData(QStringLiteral("omnivore-broken-member.zip")));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(result.value().format(), ImportFormat::omnivore);
    EXPECT_EQ(result.value().links().size(), 2);
    expectSkipped(result.value(), {{"omnivore-export/metadata_2_to_4.json", "it is not valid JSON ("}});

    // Damaged bytes inside a packed file: that file fails its check, the other is read.
    QByteArray damaged = readExchangeData(QStringLiteral("pocket.zip"));
    damaged[60] = char(damaged[60] ^ 0x55);
    const Result<ImportResult> partial = importBytes(damaged);
    ASSERT_TRUE(partial.ok()) << partial.error().description.toStdString();
    EXPECT_EQ(urlsOf(partial.value()), QStringList({QStringLiteral("https://example.com/second-part"),
                                                    QStringLiteral("https://example.com/two")}));
    ASSERT_FALSE(partial.value().skipped().isEmpty());
    EXPECT_EQ(partial.value().skipped().at(0).place.describe(), QStringLiteral("part_000000.csv"));
    EXPECT_TRUE(partial.value().skipped().at(0).reason.startsWith(QStringLiteral("it cannot be unpacked (")));
}

TEST(ImportFile, FilesThatCannotBeImportedGiveOneErrorNamingFileAndProblem)
{
    QTemporaryDir folder;
    QFile text(folder.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Dear diary,\ntoday I saved nothing.\n");
    text.close();
    const QByteArray onlyBroken = zipOf({{QStringLiteral("metadata_0.json"), "[{"}});
    QFile brokenZip(folder.filePath(QStringLiteral("broken.zip")));
    ASSERT_TRUE(brokenZip.open(QIODevice::WriteOnly));
    brokenZip.write(onlyBroken);
    brokenZip.close();

    const struct
    {
        QString path;
        std::optional<ImportFormat> format;
        const char *error;
    } cases[] = {
        {exchangeData(QStringLiteral("pocket-truncated.zip")), std::nullopt,
         "pocket-truncated.zip cannot be imported: it is not a complete zip archive ("},
        {exchangeData(QStringLiteral("library-newer.json")), std::nullopt,
         "library-newer.json cannot be imported: it was written in format version 2"},
        {exchangeData(QStringLiteral("missing.html")), std::nullopt,
         "missing.html cannot be imported: it cannot be read ("},
        {text.fileName(), std::nullopt,
         "notes.txt cannot be imported: its format is none of those Brevora reads (netscape, "
         "pocket, instapaper, omnivore, wallabag, urls, json)"},
        {exchangeData(QStringLiteral("pocket.zip")), ImportFormat::netscape,
         "pocket.zip cannot be imported: it holds no file of a netscape export"},
        {brokenZip.fileName(), std::nullopt,
         "broken.zip cannot be imported: none of its files can be read (metadata_0.json: it is not valid "
         "JSON"},
    };
    for (const auto &[path, format, error] : cases) {
        const Result<ImportResult> result = importFile(path, format);
        ASSERT_FALSE(result.ok()) << path.toStdString();
        EXPECT_TRUE(result.error().description.startsWith(QString::fromUtf8(error)))
            << result.error().description.toStdString();
    }
}

TEST(ImportFile, AFileOverTheLimitIsRefusedWithTheLimitNamedBeforeItIsRead)
{
    QTemporaryDir folder;
    QFile large(folder.filePath(QStringLiteral("large.html")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // A sparse file: two hundred megabytes that take no room and would take seconds to read.
    ASSERT_TRUE(large.resize(200'000'000));
    large.close();
    const Result<ImportResult> result = importFile(large.fileName());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().description,
              QStringLiteral(
                  "large.html cannot be imported: it is larger than 100 MB, the limit for one import file"));
}

TEST(ImportFile, ReadsAPipeWhoseSizeIsUnknown)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("links"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    std::thread writer([&] {
        QFile pipe(path);
        ASSERT_TRUE(pipe.open(QIODevice::WriteOnly));
        pipe.write("https://example.com/piped\n");
    });
    const Result<ImportResult> result = importFile(path);
    writer.join();
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(urlsOf(result.value()), QStringList({QStringLiteral("https://example.com/piped")}));
}

TEST(ZipArchive, UnpacksNoMoreThanTheBudgetAllowsWhateverTheArchiveClaims)
{
    // Three files of 897 bytes each under a budget of 1000 bytes a file and 2500 in all: the third passes
    // the whole budget and is skipped; a larger file is refused however well it packs.
    const QByteArray part = addresses("example.com");
    ASSERT_EQ(part.size(), 897);
    const QByteArray archive = zipOf({{QStringLiteral("a.txt"), part},
                                      {QStringLiteral("b.txt"), addresses("example.org")},
                                      {QStringLiteral("c.txt"), addresses("example.net")},
                                      {QStringLiteral("d.txt"), QByteArray(5'000'000, ' ')}});
    ASSERT_LT(archive.size(), 20'000);
    Result<std::unique_ptr<ZipArchive>> zip = ZipArchive::fromBytes(archive, ReadBudget(1000, 2500));
    ASSERT_TRUE(zip.ok());
    const Result<ImportResult> result = importMembers(*zip.value());
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(result.value().format(), ImportFormat::urls);
    EXPECT_EQ(result.value().links().size(), 78);
    expectSkipped(
        result.value(),
        {{"c.txt", "it goes past 2500 bytes, the limit for all the files read from one export together"},
         {"d.txt", "it is larger than 1000 bytes, the limit for one import file"}});
}

TEST(ZipArchive, AZipBombStopsAtTheLimitForOneFile)
{
    // 150 MB of one byte packs into a few hundred kilobytes.
    const QByteArray archive = zipOf({{QStringLiteral("bomb.txt"), QByteArray(150'000'000, 'a')}});
    ASSERT_LT(archive.size(), 1'000'000);
    const Result<ImportResult> result = importBytes(archive, ImportFormat::urls);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(
        result.error().description,
        QStringLiteral("none of its files can be read (bomb.txt: it is larger than 100 MB, the limit for one "
                       "import file)"));
}

TEST(ImportFolder, ListsItsOwnFilesInNaturalOrderWithoutSubfolders)
{
    QTemporaryDir folder;
    for (const char *name : {"metadata_10_to_19.json", "metadata_2_to_9.json", "metadata_0_to_1.json"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[]");
    }
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("content/inner")));
    const ImportFolder members(folder.path());
    EXPECT_EQ(members.names(),
              QStringList({QStringLiteral("metadata_0_to_1.json"), QStringLiteral("metadata_2_to_9.json"),
                           QStringLiteral("metadata_10_to_19.json")}));
}

TEST(ImportFormatNames, MembersAreChosenByNameAndHiddenFilesNeverAre)
{
    const struct
    {
        ImportFormat format;
        const char *name;
        bool member;
    } cases[] = {
        {ImportFormat::omnivore, "export/metadata_0_to_49.json", true},
        {ImportFormat::omnivore, "METADATA_1.JSON", true},
        {ImportFormat::omnivore, "highlights/first.json", false},
        {ImportFormat::pocket, "part_000000.csv", true},
        {ImportFormat::pocket, "__MACOSX/._part_000000.csv", false},
        {ImportFormat::pocket, ".hidden.csv", false},
        {ImportFormat::netscape, "bookmarks.HTM", true},
        {ImportFormat::urls, "links.txt", true},
        {ImportFormat::urls, "links.text", false},
    };
    for (const auto &[format, name, member] : cases) {
        EXPECT_EQ(isImportMember(format, QString::fromUtf8(name)), member) << name;
    }
    for (const QString &name : importFormatNames()) {
        EXPECT_EQ(importFormatName(*importFormatFromName(name.toUpper())), name);
    }
    EXPECT_EQ(importFormatFromName(u"kindle"), std::nullopt);
}

} // namespace
} // namespace brevora
