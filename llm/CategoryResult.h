#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace brevora {

// The categorizer's decoded answer. The names are taken as the model gave them, even when they are
// not in the taxonomy; both empty means no category.
struct CategoryResult
{
    QString category;
    QString subcategory;

    // Decodes a JSON object whose "category" and "subcategory" members are both strings; other
    // members are ignored. None for anything else (extra text around the object included).
    static std::optional<CategoryResult> fromJson(QByteArrayView utf8);

    friend bool operator==(const CategoryResult &, const CategoryResult &) = default;
};

} // namespace brevora
