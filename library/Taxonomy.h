/*
 * Holds the taxonomy's two fixed name lists as function-local statics, so each list is built once
 * on its first call and every caller gets a reference to the same object. Both lists are in
 * display order.
 */
#pragma once

#include <QStringList>

namespace brevora {

// The fixed taxonomy every article is filed under, in display order.
inline const QStringList &categoryList()
{
    // Ten top-level names, each one a single capitalized word.
    static const QStringList list = {
        QStringLiteral("Science"),       QStringLiteral("Technology"), QStringLiteral("Engineering"),
        QStringLiteral("Mathematics"),   QStringLiteral("Education"),  QStringLiteral("Business"),
        QStringLiteral("Lifestyle"),     QStringLiteral("Sports"),     QStringLiteral("Health"),
        QStringLiteral("Entertainment"),
    };
    return list;
}

// Subcategories of "Technology", in order.
inline const QStringList &subcategoryList()
{
    // Built once on first call like the category list; each name is one CamelCase word with no
    // spaces.
    static const QStringList list = {
        QStringLiteral("InformationTechnology"),
        QStringLiteral("AI"),
        QStringLiteral("Cybersecurity"),
        QStringLiteral("DataScience"),
        QStringLiteral("CloudComputing"),
        QStringLiteral("SoftwareDevelopment"),
        QStringLiteral("Hardware"),
        QStringLiteral("Telecommunications"),
        QStringLiteral("InternetOfThings"),
        QStringLiteral("VirtualAndAugmentedReality"),
    };
    return list;
}

} // namespace brevora
