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

class ArticleRows;

// The full-text index of one library: a SQLite file of its own in the caches folder, derived from the
// library and rebuilt from it whenever it cannot be trusted. It indexes each live article's title, tags,
// summary, page text and site in an FTS5 table that keeps no copy of them, and the title and tags, and the
// summary and site, again in two small tables of their own that a search reads first; beside them the fields
// the narrowing words compare, and the mark of the library state it matches. Not locked: one thread uses one
// object.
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
    // Starts the index at path afresh and fills it with the live articles of the library at libraryPath, a
    // batch at a time, each a transaction of its own. It carries no mark until markCurrent. Stops between
    // batches, with an error, once goOn (told how many articles are in so far) answers false.
    using GoOn = std::function<bool(qint64 done)>;
    static Result<std::unique_ptr<SearchIndexFile>> build(const QString &path, const QString &libraryPath,
                                                          const GoOn &goOn);
    // Whether so many changed articles left their old rows behind that a rebuild would be smaller and
    // faster.
    bool wantsRebuild() const;

    // The articles that match, best first, with their titles and snippets read from the library.
    Result<std::vector<SearchHit>> search(const SearchQuery &query, int limit, ArticleRows &library);

    // The size of the file on disk, in bytes.
    qint64 fileSize() const;

private:
    explicit SearchIndexFile(std::shared_ptr<SqliteConnection> db) : m_db(std::move(db)) {}
    static Result<std::unique_ptr<SearchIndexFile>> openOnce(const QString &path);
    Status<> createSchema();
    Status<> insert(const QString &url, const Article &article);
    Status<> remove(const QString &url);
    Status<> fill(const GoOn &goOn);

    std::shared_ptr<SqliteConnection> m_db;
    qint64 m_live = 0;
    // Rows of changed or deleted articles still in the index, named by no entry.
    qint64 m_leftBehind = 0;
};

} // namespace brevora
