#pragma once

#include <QString>

namespace brevora {

class ArticleCache;

// Files the live article at address under category, leaving its subcategory as it was: the user's
// re-filing, which other machines take as such (it outlives an older read there). False when no live
// article is stored at address. Any thread: the store serializes its own work.
bool refileArticle(ArticleCache &store, const QString &address, const QString &category);

} // namespace brevora
