#pragma once

#include "exchange/ImportPlace.h"
#include "library/Article.h"

namespace brevora {

// One link found in an import file, as the article it becomes. From a bookmark or read-it-later export it
// is a placeholder holding the address, the file's title, the date the link was saved (modifiedDate), its
// tags and its favourite mark; from Brevora's own export it is the whole stored article.
struct ImportedLink
{
    Article article;
    ImportPlace place;
};

} // namespace brevora
