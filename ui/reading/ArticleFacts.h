#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace brevora {

struct Article;

// The line above the summary: the site, the date the article was added, its category and its tags, each
// left out when unknown, joined with middle dots.
struct ArticleFacts
{
    static QString line(const Article &article, const std::optional<QDateTime> &added,
                        const QLocale &locale = QLocale());
    // The article's site: its stored host, or the host of its address before it has one.
    static QString site(const Article &article);
};

} // namespace brevora
