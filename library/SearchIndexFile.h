#pragma once

#include "base/Result.h"
#include "library/Article.h"
#include "library/SearchHit.h"
#include "library/SearchQuery.h"
#include "library/SqliteConnection.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brevora {

// The full-text index of one library: a SQLite file of its own in the caches folder, derived from the
// library and rebuilt from it whenever it cannot be trusted. It holds each live article's title, tags,
// summary, page text and site in an FTS5 table, beside the fields the narrowing words compare, and the
// mark of the library state it matches. Not locked: one thread uses one object.
class SearchIndexFile
{
public:
    // The index of the library at libraryPath inside folder, named like its listing.
    static QString pathFor(const QString &folder, const QString &libraryPath);

    // Opens the index at path, starting it afresh when the file is missing, damaged or of another format.
    static Result<std::unique_ptr<SearchIndexFile>> open(const QString &path);

    // The mark of the library state the index matches, as written by markCurrent; empty when none.
    QString currentMark();
    Status<> markCurrent(const QString &mark);

    // Puts the article in the index, or takes the address out of it when there is no live article there.
    Status<> apply(const QString &url, const std::optional<Article> &article);
    // Replaces the whole content with the live articles of the library, read a few at a time; each batch is
    // a transaction of its own. The mark is cleared first, so an index left half built is rebuilt. Stops
    // between batches once stopped answers true, with that error.
    Status<> rebuildFrom(SqliteConnection &library, const std::function<bool()> &stopped);

    // The articles that match, best first.
    Result<std::vector<SearchHit>> search(const SearchQuery &query, int limit);

    // The size of the file on disk, in bytes.
    qint64 fileSize() const;

private:
    explicit SearchIndexFile(std::shared_ptr<SqliteConnection> db) : m_db(std::move(db)) {}
    static Result<std::unique_ptr<SearchIndexFile>> openOnce(const QString &path);
    Status<> createSchema();
    Status<> insert(const QString &url, const Article &article);
    Status<> remove(const QString &url);
    Status<> compact();

    std::shared_ptr<SqliteConnection> m_db;
};

} // namespace brevora
