#pragma once

#include <QFlags>

namespace brevora {

// The fields of a stored article a save writes over its row. A writer names the fields it produced, so
// what others wrote to the row in the meantime (the user's favourite mark, a re-filing) stays.
enum class ArticleField
{
    title = 0x01,
    article = 0x02,
    summary = 0x04,
    category = 0x08,
    subcategory = 0x10,
    tags = 0x20,
    isFavorite = 0x40,
};
Q_DECLARE_FLAGS(ArticleFields, ArticleField)
Q_DECLARE_OPERATORS_FOR_FLAGS(ArticleFields)

// What reading a link produces: everything but the mark, which is the user's.
inline constexpr ArticleFields readArticleFields = ArticleField::title | ArticleField::article |
                                                   ArticleField::summary | ArticleField::category |
                                                   ArticleField::subcategory | ArticleField::tags;
inline constexpr ArticleFields allArticleFields = readArticleFields | ArticleField::isFavorite;

} // namespace brevora
