#pragma once

#include "library/SqliteConnection.h"

#include <functional>

namespace brevora {

// The table "articles" and its versions: 0 before the favourite mark, 1 the version this build writes.
class ArticleSchema
{
public:
    static constexpr qint64 userVersion = 1;
    static const QString createTableStatement;
    static const QString listingIndexName;

    // The file's user_version.
    static Result<qint64> version(SqliteConnection &db);
    // Fails when the file is not a database or its schema cannot be read.
    static Status<> probe(SqliteConnection &db);
    // Creates the table when it is missing, stamped with the current version.
    static Status<> ensureTable(SqliteConnection &db);
    // Brings a file of an older version to the current one, all or nothing.
    static Status<> migrate(SqliteConnection &db);
    // Creates, when it is missing, the index that holds every column the groupings read, so that listing the
    // library reads neither the page texts nor the summaries stored before those columns in each row. Readers
    // that do not know it never see it; the table itself is left exactly as it is.
    static Status<> ensureListingIndex(SqliteConnection &db);

    // Runs the steps in one write transaction: committed when they all succeed, rolled back otherwise.
    static Status<> inTransaction(SqliteConnection &db, const std::function<Status<>()> &steps);
};

} // namespace brevora
