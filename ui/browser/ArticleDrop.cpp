/*
 * Decodes a dropped byte payload as a UTF-8 article address and passes it, with the category, to
 * refileArticle.
 */
#include "ui/browser/ArticleDrop.h"

#include "pipeline/ArticleRefiling.h"

#include <QStringDecoder>

namespace brevora {

bool moveArticleToCategory(ArticleCache &store, const QByteArray &droppedText, const QString &category)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString address = decoder.decode(droppedText);
    // Malformed UTF-8 or an empty drop is refused before the store is touched.
    if (decoder.hasError() || address.isEmpty()) {
        return false;
    }
    return refileArticle(store, address, category);
}

} // namespace brevora
