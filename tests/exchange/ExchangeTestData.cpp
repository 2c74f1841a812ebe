/*
 * Shared helpers for the exchange tests. They find and read sample files under a folder fixed at
 * build time, and they compare an ImportResult's links and skipped entries against plain tables.
 * They also build zip bytes with libzip through a temporary file. Mismatches are recorded as gtest
 * expectations. The size checks are fatal but only return from the helper, so the calling test
 * keeps running.
 */
#include "ExchangeTestData.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace brevora::test {

QString exchangeData(const QString &name)
{
    // BREVORA_EXCHANGE_DATA must expand to a string literal, because it is joined to "/" at
    // compile time.
    return QStringLiteral(BREVORA_EXCHANGE_DATA "/") + name;
}

QByteArray readExchangeData(const QString &name)
{
    QFile file(exchangeData(name));
    // A failed open is recorded but does not stop the test, which goes on with whatever readAll
    // returns.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

void expectLinks(const ImportResult &result, const QList<ExpectedLink> &expected)
{
    // Links are compared by index, so the expected table must follow the result's order.
    ASSERT_EQ(result.links().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const Article &article = result.links().at(i).article;
        const ExpectedLink &want = expected.at(i);
        SCOPED_TRACE(want.url);
        EXPECT_EQ(article.url, QString::fromUtf8(want.url));
        EXPECT_EQ(article.title, QString::fromUtf8(want.title));
        // A missing date compares as an empty string. A UTC date prints in ISO form with a
        // trailing Z and no milliseconds, e.g. "2024-05-06T07:08:09Z".
        EXPECT_EQ(article.modifiedDate ? article.modifiedDate->toString(Qt::ISODate) : QString(),
                  QString::fromUtf8(want.date));
        EXPECT_EQ(article.tags, want.tags);
        EXPECT_EQ(article.isFavorite, want.favourite);
        EXPECT_EQ(result.links().at(i).place.describe(), QString::fromUtf8(want.place));
    }
}

void expectSkipped(const ImportResult &result, const QList<std::pair<const char *, const char *>> &expected)
{
    ASSERT_EQ(result.skipped().size(), expected.size());
    // Also checks that skippedCount agrees with the length of the list.
    EXPECT_EQ(result.skippedCount(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const SkippedEntry &entry = result.skipped().at(i);
        EXPECT_EQ(entry.place.describe(), QString::fromUtf8(expected.at(i).first));
        // On a mismatch, prints the entry's full description next to the expected fragment.
        EXPECT_TRUE(entry.reason.contains(QString::fromUtf8(expected.at(i).second)))
            << entry.describe().toStdString() << " does not say " << expected.at(i).second;
    }
}

QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &files)
{
    // The folder and the archive inside it are deleted when this function returns, which is after
    // the bytes have been read back.
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("made.zip")));
    int error = 0;
    // ZIP_TRUNCATE starts an empty archive even if the file exists. On failure, error receives
    // libzip's code.
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto &[name, bytes] : files) {
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // Entry names are passed as UTF-8 and flagged as such. zip_file_add returns the new index,
        // which is never negative on success.
        EXPECT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    // The buffers are read when the archive is closed; the list above still holds them.
    EXPECT_EQ(zip_close(archive), 0);
    // Reads the closed archive back into memory as the helper's result.
    QFile made(QFile::decodeName(path));
    EXPECT_TRUE(made.open(QIODevice::ReadOnly));
    return made.readAll();
}

} // namespace brevora::test
