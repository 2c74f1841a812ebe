#pragma once

#include "library/ArticleCache.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace brevora::test {

// Every row of a query on the file, each column as text ("NULL" for NULL), through a connection of its own.
QList<QStringList> rows(const QString &path, const QString &sql);
// Runs statements on the file through a connection of its own.
void execute(const QString &path, const QStringList &statements);
QByteArray fileBytes(const QString &path);

Article sampleArticle(const QString &url, const QString &category = {}, const QStringList &tags = {});

// One random save, re-save as a placeholder, update or delete over a small set of addresses, hosts,
// categories and tags (up to maxTags from a pool of tagPoolSize, repeated tags included); returns what it
// did, for failure messages.
std::string randomWrite(ArticleCache &store, QRandomGenerator &random, int step, int tagPoolSize = 5,
                        int maxTags = 3);

// Fails the test unless the store's groupings equal a full rebuild.
void expectMatchesNaive(ArticleCache &store, const std::string &step);

// A store over a fresh documents folder.
class LibraryTest : public ::testing::Test
{
protected:
    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }
    QString databaseFile() const { return documents() + QStringLiteral("/db.sqlite3"); }
    std::unique_ptr<ArticleCache> openStore(const QString &listingFolder = {}) const;
    // Lets queued deliveries of the groupings reach the main thread.
    static void deliver();

    QTemporaryDir m_dir;
};

} // namespace brevora::test
