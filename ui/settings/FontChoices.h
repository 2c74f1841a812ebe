#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace brevora::fontChoices {

// The families a reader can be set in, as the picker lists them: each name once without the " [foundry]"
// the font database adds where two foundries make a family, sorted without regard to case, leaving out the
// families isTextFamily refuses (symbol and private families).
QStringList readable(const QStringList &families, const std::function<bool(const QString &)> &isTextFamily);
// The installed families so filtered: those that write Latin text and are not private.
QStringList installed();

// The family name without the " [foundry]" the font database adds.
QString withoutFoundry(const QString &family);

// What the window says under the picker: nothing when the chosen family is the one drawn, else that it is
// not installed and which family the reader uses instead.
QString substituteNote(const QString &chosen, const QString &used);

} // namespace brevora::fontChoices
