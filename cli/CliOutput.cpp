#include "cli/CliOutput.h"

#include <cstdio>

namespace brevora::cli {

void printOut(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void printLine(const QString &line)
{
    printOut(line + QLatin1Char('\n'));
}

void printError(const QString &message)
{
    std::fflush(stdout);
    std::fputs((programName + QStringLiteral(": ") + message + QLatin1Char('\n')).toUtf8().constData(),
               stderr);
    std::fflush(stderr);
}

} // namespace brevora::cli
