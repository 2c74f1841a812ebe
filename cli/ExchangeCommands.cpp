/*
 * Implements the import and export commands: their help texts, parsing into ImportArguments and
 * ExportArguments, and the runs that call the library import and export. The parsers return an
 * Error carrying a usage message at the first bad argument. importLinks and exportArticles print
 * failures to standard error. Export writes either to a given path, followed by a count line, or
 * to standard output with nothing else printed there.
 */
#include "cli/ExchangeCommands.h"

#include "cli/CliOutput.h"
#include "exchange/LibraryExport.h"
#include "exchange/LibraryImport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace brevora::cli {

QString importHelp()
{
    // The format list is filled in at run time from importFormatNames, so the help names exactly
    // the formats the parser accepts.
    return QCoreApplication::translate(
               "ExchangeCommands",
               "Usage: brevora-cli import [--format FORMAT] [--no-read] FILE\n"
               "\n"
               "Adds the links of an export file to the library, each as an article to read, with\n"
               "the title, the date it was saved, the tags and the favourite mark the file gives it.\n"
               "FILE may be a zip archive or a folder. An address already in the library is left as\n"
               "it is. The format is found from the content unless given: %1.\n"
               "\n"
               "Entries that give no link (an invalid or non-http(s) address, a repeat) are named on\n"
               "standard error with their line and why. The last line says how many links were\n"
               "added, already present and skipped. When the file cannot be read or the library\n"
               "cannot be written, nothing is added.\n"
               "\n"
               "Unless --no-read is given, the added articles are then read and summarized as\n"
               "brevora-cli read-queue reads them (Ctrl+C stops; what is left waits for the next\n"
               "read-queue). With --no-read they only wait.\n")
        .arg(importFormatNames().join(QStringLiteral(", ")));
}

QString exportHelp()
{
    return QCoreApplication::translate(
        "ExchangeCommands",
        "Usage: brevora-cli export --format FORMAT [--output PATH]\n"
        "\n"
        "Writes every article of the library, in the order they were added:\n"
        "  json      every field of every article (brevora-cli import reads it back)\n"
        "  markdown  a folder of notes, one .md file per article (needs --output FOLDER)\n"
        "  html      a browser bookmark file, with tags and dates\n"
        "  csv       url, title, category, tags, added, favourite, summary\n"
        "\n"
        "Without --output the file goes to standard output. A file given with --output\n"
        "appears only once it is complete.\n");
}

namespace {

Error usage(const QString &text)
{
    return Error{text};
}

} // namespace

Result<ImportArguments> parseImportArguments(const QStringList &arguments)
{
    ImportArguments parsed;
    // Options and the file may come in any order, and a later --format replaces an earlier one.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--no-read")) {
            parsed.read = false;
        } else if (argument == QLatin1String("--format")) {
            // A trailing --format with no value is a usage error, so the loop never reads past the
            // list.
            if (i + 1 >= arguments.size()) {
                return usage(QCoreApplication::translate("ExchangeCommands", "--format needs one of: %1")
                                 .arg(importFormatNames().join(QStringLiteral(", "))));
            }
            // ++i consumes the value, so the loop resumes after it.
            parsed.format = importFormatFromName(arguments.at(++i));
            if (!parsed.format) {
                return usage(QCoreApplication::translate("ExchangeCommands",
                                                         "unknown import format \"%1\"; formats: %2")
                                 .arg(arguments.at(i), importFormatNames().join(QStringLiteral(", "))));
            }
        } else if (argument.startsWith(QLatin1String("--"))) {
            // Any other argument starting with -- is rejected, so a file whose name begins with --
            // cannot be given.
            return usage(
                QCoreApplication::translate("ExchangeCommands", "import has no option %1").arg(argument));
        } else if (!parsed.file.isEmpty()) {
            // A second plain argument is rejected: import takes exactly one FILE.
            return usage(QCoreApplication::translate("ExchangeCommands", "import takes one FILE"));
        } else {
            parsed.file = argument;
        }
    }
    if (parsed.file.isEmpty()) {
        return usage(QCoreApplication::translate("ExchangeCommands", "import needs a FILE"));
    }
    return parsed;
}

Result<ExportArguments> parseExportArguments(const QStringList &arguments)
{
    ExportArguments parsed;
    bool hasFormat = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool takesValue =
            argument == QLatin1String("--format") || argument == QLatin1String("--output");
        // Every argument must be --format or --output followed by its value. Bare words are
        // rejected, and a repeated option keeps its last value.
        if (!takesValue) {
            return usage(QCoreApplication::translate("ExchangeCommands",
                                                     "export takes only --format and --output, not %1")
                             .arg(argument));
        }
        if (i + 1 >= arguments.size()) {
            return usage(QCoreApplication::translate("ExchangeCommands", "%1 needs a value").arg(argument));
        }
        const QString &value = arguments.at(++i);
        if (argument == QLatin1String("--output")) {
            parsed.output = value;
            continue;
        }
        const std::optional<ExportFormat> format = exportFormatFromName(value);
        if (!format) {
            return usage(
                QCoreApplication::translate("ExchangeCommands", "unknown export format \"%1\"; formats: %2")
                    .arg(value, exportFormatNames().join(QStringLiteral(", "))));
        }
        parsed.format = *format;
        hasFormat = true;
    }
    // Whether --format was given is tracked apart from parsed.format, which holds a value even
    // when the option is absent.
    if (!hasFormat) {
        return usage(QCoreApplication::translate("ExchangeCommands", "export needs --format %1")
                         .arg(exportFormatNames().join(QLatin1Char('|'))));
    }
    // Markdown writes a folder of files, so it cannot go to standard output.
    if (parsed.format == ExportFormat::markdown && parsed.output.isEmpty()) {
        return usage(QCoreApplication::translate(
            "ExchangeCommands", "a markdown export is a folder of notes: give it with --output FOLDER"));
    }
    return parsed;
}

std::optional<qsizetype> importLinks(ArticleCache &store, const ImportArguments &arguments)
{
    const Result<LibraryImportReport> report = importFileIntoLibrary(store, arguments.file, arguments.format);
    if (!report) {
        printError(report.error().description);
        return std::nullopt;
    }
    for (const SkippedEntry &entry : report.value().skipped) {
        printError(QCoreApplication::translate("ExchangeCommands", "skipped %1").arg(entry.describe()));
    }
    // The report can list fewer entries than it counts. With skippedCount 120 and 100 listed, the
    // remaining 20 are reported as "skipped 20 more entries".
    if (const qsizetype unlisted = report.value().skippedCount - report.value().skipped.size();
        unlisted > 0) {
        printError(QCoreApplication::translate("ExchangeCommands", "skipped %1 more entries").arg(unlisted));
    }
    printLine(report.value().summary());
    // Answers the number of links added, or nullopt when the import failed as a whole.
    return report.value().counts.added;
}

namespace {

Result<qsizetype> exportToStandardOutput(ArticleCache &store, ExportFormat format)
{
    QFile out;
    // Wraps the process's stdout in a QFile, so the export writes through the same QIODevice path
    // as a file.
    if (!out.open(stdout, QIODevice::WriteOnly)) {
        return Error{QCoreApplication::translate("ExchangeCommands", "standard output cannot be written: %1")
                         .arg(out.errorString())};
    }
    Result<qsizetype> written = exportLibraryToDevice(store, format, out);
    // flush always runs. Its failure replaces a successful result, but an export that already
    // failed keeps its own error.
    if (!out.flush() && written) {
        return Error{QCoreApplication::translate("ExchangeCommands", "standard output cannot be written: %1")
                         .arg(out.errorString())};
    }
    return written;
}

} // namespace

int exportArticles(ArticleCache &store, const ExportArguments &arguments)
{
    // An empty output means standard output, where no count line is printed, so the exported data
    // stands alone.
    if (arguments.output.isEmpty()) {
        const Result<qsizetype> written = exportToStandardOutput(store, arguments.format);
        if (!written) {
            printError(written.error().description);
            return 1;
        }
        return 0;
    }
    const Result<qsizetype> written = exportLibraryTo(store, arguments.format, arguments.output);
    if (!written) {
        printError(written.error().description);
        return 1;
    }
    // Only a file or folder export reports the number of articles and the path they went to.
    printLine(QCoreApplication::translate("ExchangeCommands", "%1 articles exported to %2")
                  .arg(written.value())
                  .arg(arguments.output));
    return 0;
}

} // namespace brevora::cli
