/*
 * Builds the facts line from the article's site, its added date as "d MMM yyyy" in the given
 * locale and local time, its category and its comma-joined tags. Every part is trimmed before it
 * is joined with middle dots.
 */
#include "ui/reading/ArticleFacts.h"

#include "library/Article.h"
#include "library/UrlHost.h"

namespace brevora {

QString ArticleFacts::site(const Article &article)
{
    return article.host.isEmpty() ? urlHost(article.url) : article.host;
}

QString ArticleFacts::line(const Article &article, const std::optional<QDateTime> &added,
                           const QLocale &locale)
{
    QStringList parts;
    // A blank part is dropped, so an article with no date and no tags gives "site · category",
    // never a doubled or trailing dot.
    const auto add = [&parts](const QString &part) {
        if (!part.trimmed().isEmpty()) {
            parts.append(part.trimmed());
        }
    };
    add(site(article));
    if (added && added->isValid()) {
        add(locale.toString(added->toLocalTime().date(), QStringLiteral("d MMM yyyy")));
    }
    add(article.category);
    QStringList tags;
    for (const QString &tag : article.tags) {
        if (!tag.trimmed().isEmpty()) {
            tags.append(tag.trimmed());
        }
    }
    add(tags.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral(" · "));
}

} // namespace brevora
