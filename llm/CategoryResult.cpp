/*
 * Decodes the categorizer's JSON answer into a category pair, refusing anything but an object with
 * two string members.
 */
#include "llm/CategoryResult.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace brevora {

std::optional<CategoryResult> CategoryResult::fromJson(QByteArrayView utf8)
{
    // A parse error or a top-level array gives a document that is not an object, so both end in
    // none.
    const QJsonDocument document = QJsonDocument::fromJson(utf8.toByteArray());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonValue category = document.object().value(QStringLiteral("category"));
    const QJsonValue subcategory = document.object().value(QStringLiteral("subcategory"));
    if (!category.isString() || !subcategory.isString()) {
        return std::nullopt;
    }
    return CategoryResult{category.toString(), subcategory.toString()};
}

} // namespace brevora
