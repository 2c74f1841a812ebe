/*
 * Routes command-line output to the console sink. Results, lines and JSON go to the result
 * channel. Errors go to the error channel, prefixed with the program name and a colon.
 */
#include "cli/CliOutput.h"

#include "base/ConsoleSink.h"

namespace brevora::cli {

void printOut(const QString &text)
{
    ConsoleSink::write(ConsoleSink::Channel::result, text);
}

void printLine(const QString &line)
{
    ConsoleSink::writeLine(ConsoleSink::Channel::result, line);
}

void printJson(const QByteArray &json)
{
    ConsoleSink::writeJson(ConsoleSink::Channel::result, json);
}

void printError(const QString &message)
{
    ConsoleSink::writeLine(ConsoleSink::Channel::error, programName + QStringLiteral(": ") + message);
}

} // namespace brevora::cli
