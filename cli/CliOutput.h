#pragma once

#include <QString>

namespace brevora::cli {

// Text for people and scripts: results on standard output, failures on standard error, UTF-8, each
// flushed at once so a summary shows as it streams.
void printOut(const QString &text);
void printLine(const QString &line);
void printError(const QString &message);

inline const QString programName = QStringLiteral("brevora-cli");

} // namespace brevora::cli
