#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace brevora {

class ArticleCache;

// The star of the detail view's toolbar. Only the stored article's favourite mark changes: the
// view's own copy of the article may be the placeholder from when it was selected, and a read may
// be writing the row at the same time.
class ArticleFavorite
{
public:
    // Flips the stored mark of the article at url; the new mark, or none when no such article is stored
    // or the mark could not be written. Waits for the store, so the GUI thread calls toggleLater instead.
    static std::optional<bool> toggle(ArticleCache &cache, const QString &url);
    // toggle on a worker thread. Flips run one after another in the order asked for, so each of two quick
    // taps flips the mark the other left.
    static QFuture<std::optional<bool>> toggleLater(ArticleCache &cache, const QString &url);
};

} // namespace brevora
