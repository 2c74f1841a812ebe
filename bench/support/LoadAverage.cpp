/*
 * Reads /proc/loadavg and keeps its first three space-separated fields, or answers "?" when the
 * file cannot be opened.
 */
#include "LoadAverage.h"

#include <QFile>

namespace brevora::bench {

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("?");
    }
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace brevora::bench
