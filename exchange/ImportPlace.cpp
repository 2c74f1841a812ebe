/*
 * Formats a place for skipped-entry reasons, prefixing the member's name when there is one; a
 * whole member is described by its name alone.
 */
#include "exchange/ImportPlace.h"

namespace brevora {

QString ImportPlace::describe() const
{
    QString where;
    switch (unit) {
    case Unit::line:
        where = QStringLiteral("line %1").arg(number);
        break;
    case Unit::entry:
        where = QStringLiteral("entry %1").arg(number);
        break;
    case Unit::file:
        return file;
    }
    return file.isEmpty() ? where : QStringLiteral("%1, %2").arg(file, where);
}

} // namespace brevora
