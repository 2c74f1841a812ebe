/*
 * Builds one note as UTF-8 text. Every string value in the YAML front matter passes through
 * yamlQuoted, and the article's summary follows as the body.
 */
#include "exchange/MarkdownNote.h"

#include "exchange/YamlText.h"
#include "library/UrlHost.h"

namespace brevora {

QByteArray markdownNote(const Article &article)
{
    QStringList tags;
    for (const QString &tag : article.tags) {
        tags.append(yamlQuoted(tag));
    }
    // Falls back to the host taken from the url when the stored host is empty.
    const QString site = article.host.isEmpty() ? urlHost(article.url) : article.host;
    QString note = QStringLiteral("---\n");
    note += QStringLiteral("title: %1\n").arg(yamlQuoted(article.title));
    note += QStringLiteral("url: %1\n").arg(yamlQuoted(article.url));
    note += QStringLiteral("site: %1\n").arg(yamlQuoted(site));
    note += QStringLiteral("category: %1\n").arg(yamlQuoted(article.category));
    note += QStringLiteral("subcategory: %1\n").arg(yamlQuoted(article.subcategory));
    // Tags form a YAML flow list joined by a comma and a space; with no tags the line reads "tags:
    // []".
    note += QStringLiteral("tags: [%1]\n").arg(tags.join(QStringLiteral(", ")));
    note += QStringLiteral("added: %1\n")
                .arg(article.modifiedDate ? article.modifiedDate->toUTC().toString(Qt::ISODate)
                                          : QStringLiteral("null"));
    note += QStringLiteral("favourite: %1\n")
                .arg(article.isFavorite ? QStringLiteral("true") : QStringLiteral("false"));
    note += QStringLiteral("---\n\n");
    note += article.summary;
    // Makes the file end with a newline; an empty summary leaves it ending in the blank line after
    // the front matter.
    if (!article.summary.isEmpty() && !article.summary.endsWith(u'\n')) {
        note += u'\n';
    }
    return note.toUtf8();
}

} // namespace brevora
