/*
 * Builds the two strings of an article's sidebar line from its listing entry.
 */
#include "ui/browser/ArticleLine.h"

#include <QDateTime>

namespace brevora {

QString articleLineDetail(const ArticleEntry &entry, const QLocale &locale, const QTimeZone &zone,
                          QDate today)
{
    QStringList parts;
    const QString site = entry.site.isEmpty() ? entry.host : entry.site;
    if (!site.isEmpty()) {
        parts.append(site);
    }
    // An addedAt of 0 means the day is unknown, so the date part is left out.
    if (entry.addedAt != 0) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(entry.addedAt, zone).date();
        // The year is shown only when it differs from today's: for a day added in 2025, "3 Mar
        // 2025" is shown in 2026 but "3 Mar" in 2025.
        parts.append(locale.toString(day, day.year() == today.year() ? QStringLiteral("d MMM")
                                                                     : QStringLiteral("d MMM yyyy")));
    }
    return parts.join(QStringLiteral(" · "));
}

QString articleLineTitle(const ArticleEntry &entry)
{
    // A title of only whitespace counts as none, so the address is shown.
    return entry.title.trimmed().isEmpty() ? entry.url : entry.title;
}

} // namespace brevora
