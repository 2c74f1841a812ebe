/*
 * Writes each report line to standard output as UTF-8 with one write and a flush, and a store
 * failure as its fixed message followed by the error.
 */
#include "library/StoreOutput.h"

#include <cstdio>

namespace brevora {

void printLine(const QString &line)
{
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void printFailure(const char *message, const QString &error)
{
    printLine(QLatin1String(message) + error);
}

} // namespace brevora
