#pragma once

#include <QString>

namespace brevora {

// One line on standard output, written whole even when several threads report at once.
void printLine(const QString &line);
// A store failure: the fixed message, then the error.
void printFailure(const char *message, const QString &error);

} // namespace brevora
