/*
 * Creates, stamps and upgrades the table "articles" and its listing index through one
 * SqliteConnection, each step answering the connection's error. ensureTable makes a missing table
 * at the current version. migrate brings a file whose user_version is not above 0 up to
 * userVersion. Both write through inTransaction, which wraps their steps in BEGIN IMMEDIATE and
 * COMMIT and rolls back on any failure. version and probe only read.
 */
#include "library/ArticleSchema.h"

#include <QStringList>

#include <tuple>

namespace brevora {

// modifiedDate is the only column that may hold NULL; every other column must be given on insert.
const QString ArticleSchema::createTableStatement = QStringLiteral(
    "CREATE TABLE \"articles\" (\"url\" TEXT PRIMARY KEY NOT NULL, \"host\" TEXT NOT NULL, "
    "\"title\" TEXT NOT NULL, \"article\" TEXT NOT NULL, \"summary\" TEXT NOT NULL, "
    "\"category\" TEXT NOT NULL, \"subcategory\" TEXT NOT NULL, \"modifiedDate\" TEXT, "
    "\"tags\" TEXT NOT NULL, \"isDeleted\" INTEGER NOT NULL, \"isFavorite\" INTEGER NOT NULL)");

const QString ArticleSchema::listingIndexName = QStringLiteral("articlesListing");

Status<> ArticleSchema::ensureListingIndex(SqliteConnection &db)
{
    return db.execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON \"articles\" (\"isDeleted\", \"url\", "
                       "\"host\", \"title\", \"category\", \"subcategory\", \"tags\", "
                       "\"isFavorite\", \"modifiedDate\")")
            .arg(listingIndexName));
}

Result<qint64> ArticleSchema::version(SqliteConnection &db)
{
    return db.integerValue(QStringLiteral("PRAGMA user_version"));
}

Status<> ArticleSchema::probe(SqliteConnection &db)
{
    // Reading the schema table is what fails on a file that is not a database; the count itself is
    // not used.
    Result<qint64> objects = db.integerValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!objects) {
        return objects.error();
    }
    return Done{};
}

Status<> ArticleSchema::inTransaction(SqliteConnection &db, const std::function<Status<>()> &steps)
{
    // IMMEDIATE takes the write lock at once, so a competing writer fails here rather than partway
    // through the steps.
    if (Status<> begun = db.execute(QStringLiteral("BEGIN IMMEDIATE")); !begun) {
        return begun;
    }
    Status<> done = steps();
    if (done) {
        // A failed COMMIT also falls through to the rollback below.
        done = db.execute(QStringLiteral("COMMIT"));
    }
    if (!done) {
        // The step's error is the one to answer; it may already have ended the transaction.
        std::ignore = db.execute(QStringLiteral("ROLLBACK"));
    }
    return done;
}

Status<> ArticleSchema::ensureTable(SqliteConnection &db)
{
    Result<qint64> tables = db.integerValue(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'articles'"));
    if (!tables) {
        return tables.error();
    }
    // An existing table is left as it is, whatever its version; upgrading it is migrate's work.
    if (tables.value() != 0) {
        return Done{};
    }
    // A new table already has every column of the current version, so it carries that version's stamp.
    return inTransaction(db, [&db]() -> Status<> {
        if (Status<> created = db.execute(createTableStatement); !created) {
            return created;
        }
        return db.execute(QStringLiteral("PRAGMA user_version = %1").arg(userVersion));
    });
}

Status<> ArticleSchema::migrate(SqliteConnection &db)
{
    Result<qint64> current = version(db);
    // Only a version above 0 skips the upgrade; a failed read of the version goes on to the
    // transaction, whose own reads answer the error.
    if (current && current.value() > 0) {
        return Done{};
    }
    return inTransaction(db, [&db]() -> Status<> {
        Result<qint64> hasFavorite = db.integerValue(
            QStringLiteral("SELECT count(*) FROM pragma_table_info('articles') WHERE name = 'isFavorite'"));
        if (!hasFavorite) {
            return hasFavorite.error();
        }
        QStringList steps;
        if (hasFavorite.value() == 0) {
            steps << QStringLiteral("ALTER TABLE articles ADD COLUMN isFavorite INTEGER NOT NULL DEFAULT 0");
        }
        // NULLs left in these columns become empty strings, as the current create statement
        // requires. The version stamp comes last, so it is written only when every earlier step
        // succeeded.
        steps << QStringLiteral("UPDATE articles SET category = '' WHERE category IS NULL")
              << QStringLiteral("UPDATE articles SET subcategory = '' WHERE subcategory IS NULL")
              << QStringLiteral("UPDATE articles SET tags = '' WHERE tags IS NULL")
              << QStringLiteral("PRAGMA user_version = %1").arg(userVersion);
        for (const QString &step : std::as_const(steps)) {
            // The first failing step ends the loop, and inTransaction rolls all the earlier steps
            // back with it.
            if (Status<> done = db.execute(step); !done) {
                return done;
            }
        }
        return Done{};
    });
}

} // namespace brevora
