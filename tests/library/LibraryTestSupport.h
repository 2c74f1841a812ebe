#pragma once

#include "library/ArticleCache.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace brevora::test {

// Every row of a query on the file, each column as text ("NULL" for NULL), through a connection of its own.
QList<QStringList> rows(const QString &path, const QString &sql);
// Runs statements on the file through a connection of its own.
void execute(const QString &path, const QStringList &statements);
QByteArray fileBytes(const QString &path);

Article sampleArticle(const QString &url, const QString &category = {}, const QStringList &tags = {});

// A store over a fresh documents folder.
class LibraryTest : public ::testing::Test
{
protected:
    QString documents() const { return m_dir.path() + QStringLiteral("/Documents"); }
    QString databaseFile() const { return documents() + QStringLiteral("/db.sqlite3"); }
    std::unique_ptr<ArticleCache> openStore() const;
    // Lets queued deliveries of the groupings reach the main thread.
    static void deliver();

    QTemporaryDir m_dir;
};

} // namespace brevora::test
