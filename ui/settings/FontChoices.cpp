/*
 * Builds the font picker's family list and the note shown when the chosen family is not the one
 * drawn. Both strip the foundry suffix the font database adds, so that names compare as the user
 * typed them.
 */
#include "ui/settings/FontChoices.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QSet>

#include <algorithm>

namespace brevora::fontChoices {

QString withoutFoundry(const QString &family)
{
    const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
    // "Serif [Foo]" gives "Serif". A name without a closing bracket, or one that starts with " [",
    // is kept whole.
    return bracket > 0 && family.endsWith(u']') ? family.left(bracket) : family;
}

QStringList readable(const QStringList &families, const std::function<bool(const QString &)> &isTextFamily)
{
    QStringList names;
    QSet<QString> seen;
    for (const QString &family : families) {
        const QString name = withoutFoundry(family).trimmed();
        // The filter gets the full database name, foundry included, because the database is
        // queried with that name.
        if (name.isEmpty() || seen.contains(name.toCaseFolded()) || !isTextFamily(family)) {
            continue;
        }
        // A name is marked seen only when it is accepted, so a later foundry variant of a refused
        // family can still be listed, with the casing it first appears in.
        seen.insert(name.toCaseFolded());
        names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        // The case-sensitive tie-break keeps the order strict for names that compare equal without
        // case.
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

QStringList installed()
{
    return readable(QFontDatabase::families(), [](const QString &family) {
        return !QFontDatabase::isPrivateFamily(family) &&
               QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);
    });
}

QString substituteNote(const QString &chosen, const QString &used)
{
    // No note when nothing was drawn yet, or when "Serif [Foo]" is drawn for the chosen "serif".
    if (used.isEmpty() || withoutFoundry(used).compare(chosen, Qt::CaseInsensitive) == 0) {
        return {};
    }
    return QCoreApplication::translate("FontChoices", "“%1” is not installed: the reader uses %2.")
        .arg(chosen, withoutFoundry(used));
}

} // namespace brevora::fontChoices
