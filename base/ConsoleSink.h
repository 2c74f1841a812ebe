#pragma once

#include <QByteArray>
#include <QString>

namespace brevora {

// Every line the programs print goes through here, on one of three channels:
//   result  what a command answers: standard output;
//   log     progress and failure lines of the parts below the front end: standard output in the window
//           program, where they are its log, standard error in brevora-cli, whose standard output holds
//           only results;
//   error   what the user is told about a failure: standard error.
// Most text comes from pages, the model or the service, so a text write drops the C0 and C1 control
// characters (and DEL) except line feed and tab: an escape sequence in a title can neither retitle nor
// clear the terminal. A JSON write keeps every value exact. Each write reaches its stream whole and
// flushed at once, even when several threads write.
class ConsoleSink
{
public:
    enum class Channel
    {
        result,
        log,
        error,
    };
    enum class Stream
    {
        standardOutput,
        standardError,
    };

    // Where log lines go from now on; standard output until set.
    static void routeLog(Stream stream);

    static void write(Channel channel, const QString &text);
    static void writeLine(Channel channel, const QString &line);
    // A JSON text as it is, except that DEL and the C1 controls, which JSON allows raw inside strings,
    // are written as \u escapes: the same values, nothing a terminal acts on.
    static void writeJson(Channel channel, const QByteArray &json);

    static void log(const QString &line) { writeLine(Channel::log, line); }

    static QString withoutControlCharacters(QString text);
    static QByteArray jsonForTerminal(const QByteArray &json);
};

} // namespace brevora
