#include "ui/browser/ArticleDrop.h"

#include "library/ArticleCache.h"

#include <QStringDecoder>

namespace brevora {

bool moveArticleToCategory(ArticleCache &store, const QByteArray &droppedText, const QString &category)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString address = decoder.decode(droppedText);
    if (decoder.hasError() || address.isEmpty()) {
        return false;
    }
    std::optional<Article> article = store.findArticle(address);
    if (!article) {
        return false;
    }
    article->category = category;
    store.saveArticle(address, *article, ArticleField::category);
    return true;
}

} // namespace brevora
