#pragma once

#include <QByteArray>
#include <QString>

namespace brevora::cli {

// Text for people and scripts, through the console sink: results on standard output, failures on standard
// error, each flushed at once so a summary shows as it streams. Text loses its control characters; JSON
// keeps its values exact.
void printOut(const QString &text);
void printLine(const QString &line);
void printJson(const QByteArray &json);
void printError(const QString &message);

inline const QString programName = QStringLiteral("brevora-cli");

} // namespace brevora::cli
