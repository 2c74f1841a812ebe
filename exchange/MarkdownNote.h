#pragma once

#include "library/Article.h"

#include <QByteArray>

namespace brevora {

// An article as a note for Markdown note tools: YAML front matter with its title, url, site, category,
// subcategory, tags, the date it was added (ISO 8601 in UTC, null when unknown) and its favourite mark,
// then its summary as the body. UTF-8.
QByteArray markdownNote(const Article &article);

} // namespace brevora
