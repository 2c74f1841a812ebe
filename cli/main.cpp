/*
 * Entry point of brevora-cli. It routes logging to standard error, builds an offscreen application
 * with translations and hands the first argument to a Command found by command. Each Command
 * carries its help text, a check of its arguments and a coroutine that does the work on a
 * CoreServices. A help request prints to standard output with status 0, and a usage error prints
 * the problem and the help to standard error with status 2. Only after these checks are the
 * services made, the library synced unless the command is set-key, and the command run to
 * completion under QCoro::waitFor, whose answer becomes the exit status.
 */
#include "base/ConsoleSink.h"
#include "cli/AddCommand.h"
#include "cli/CliOutput.h"
#include "cli/ExchangeCommands.h"
#include "cli/LibraryCommands.h"
#include "cli/QueueCommands.h"
#include "cli/SearchCommand.h"
#include "cli/SetKeyCommand.h"
#include "pipeline/CoreServices.h"
#include "platform/AppInfo.h"
#include "platform/CacheFolder.h"
#include "platform/Translations.h"
#include "platform/WebEngineProcess.h"
#include "settings/Settings.h"
#include "sync/LibrarySync.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace brevora;
using namespace brevora::cli;

namespace {

// Shown when no command is given, for an unknown command, and for "--help" or "-h" as the first
// argument; it goes through translate, so it appears in the user's language.
QString overview()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli COMMAND [ARGUMENTS]\n"
        "\n"
        "Reads web articles and videos into the Brevora library without a window, with the same\n"
        "preferences, keychain and library as the application.\n"
        "\n"
        "Commands:\n"
        "  add URL...       read and summarize each link into the library\n"
        "  list [--json]    list the articles of the library\n"
        "  show URL         print the stored summary of an article as Markdown\n"
        "  delete URL       delete an article\n"
        "  favorite [--off] URL\n"
        "                   mark an article as a favourite, or no longer\n"
        "  move URL CATEGORY\n"
        "                   file an article under another category\n"
        "  sync             merge what other machines wrote to the sync folder and send this one's changes\n"
        "  search QUERY     find articles by the words of their text, summary, title, tags or site\n"
        "  import FILE      add the links of a bookmark or read-it-later export\n"
        "  export --format FORMAT\n"
        "                   write the library as json, markdown, html or csv\n"
        "  set-key          check an API key and store it in the keychain\n"
        "  read-queue       read and summarize every article that waits to be read\n"
        "  queue [--json]   show what waits to be read, what is read now and what failed\n"
        "\n"
        "\"brevora-cli COMMAND --help\" describes one command.\n");
}

// Serves as the add Command's help, printed for "add --help" and after an add usage error.
QString addHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli add URL...\n"
        "\n"
        "For each http or https URL: finds the address it finally leads to, stores it in the library, reads\n"
        "the article (or the video's transcript) and has the model summarize, emphasize, categorize and tag\n"
        "it. The summary is printed as it arrives, then the title, category and tags.\n"
        "\n"
        "Exit status 0 when every URL was read and summarized, 1 otherwise. Each failure is named on\n"
        "standard error: a library that cannot be written, no link, unreachable, no key, an unusable "
        "service\n"
        "address, or the step of the read that failed (the page, the transcript, the summary, the\n"
        "highlighting, the category, the tags) and why. Nothing is sent while the library, the key or the\n"
        "service address cannot be used. A user name and password in a URL are dropped before it is stored\n"
        "or sent.\n");
}

// Its columns and keys match listArticles: each text line ends with "favorite" or an empty field.
QString listHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli list [--json]\n"
        "\n"
        "Lists the articles of the library in the order they were first added: one line per article with\n"
        "the url, host, title, category, tags and \"favorite\" separated by tabs, or with --json one array\n"
        "of objects with the keys url, host, title, category, tags and isFavorite.\n");
}

// Matches showArticle, which answers 1 both when nothing is stored at the address and when the
// stored summary is empty.
QString showHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli show URL\n"
        "\n"
        "Prints the stored summary of the article at URL as Markdown. Exit status 1 when no article with a\n"
        "summary is stored there.\n");
}

// The exit status it names is that of deleteStoredArticle, which also answers 1 when the library
// cannot be read.
QString deleteHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli delete URL\n"
        "\n"
        "Deletes the article at URL from the library, as the window's Delete does. Exit status 1 when no\n"
        "article is stored there.\n");
}

// The --off form is the two-argument case that the favorite check accepts.
QString favoriteHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli favorite [--off] URL\n"
        "\n"
        "Marks the article at URL as a favourite, or with --off no longer. Exit status 1 when no article is\n"
        "stored there.\n");
}

// The category names here are plain text, while fileUnder checks against categoryList, so the two
// must be kept alike.
QString moveHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli move URL CATEGORY\n"
        "\n"
        "Files the article at URL under CATEGORY, one of Science, Technology, Engineering, Mathematics,\n"
        "Education, Business, Lifestyle, Sports, Health and Entertainment, as dropping it on the category\n"
        "in the window does. Exit status 1 when no article is stored there or CATEGORY is none of these.\n");
}

// main syncs before every command but set-key, so the sync command calls syncNow a first time
// there and then a second time through syncLibrary, whose failure it reports.
QString syncHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli sync\n"
        "\n"
        "With a sync folder chosen in the settings (\"syncFolder\"), merges the changes other machines\n"
        "wrote there into the library and writes this machine's changes for them. Every command does this\n"
        "when it starts and before it ends; sync does only that. Exit status 1, with the reason on standard\n"
        "error, when the library or the sync folder cannot be used.\n");
}

// The key is never passed as an argument; the set-key check refuses any argument.
QString setKeyHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli set-key\n"
        "\n"
        "Reads an API key from standard input (one line; not echoed on a terminal), checks it with the\n"
        "service's model list and stores it in the keychain. The key is never printed.\n");
}

// The exit statuses named here are those readQueue answers, 130 being stoppedStatus.
QString readQueueHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli read-queue [--jobs N] [--retry-failed]\n"
        "\n"
        "Reads and summarizes every article of the library that has no summary and has not failed for good,\n"
        "N pages at once (the setting \"readingJobs\", 2 unless set). A service that answers 429 is left "
        "alone\n"
        "for as long as its Retry-After asks; time-outs and service errors are tried again after a growing\n"
        "wait, three times in all, and then the article is marked failed with its reason. A service that\n"
        "refuses the key (401) stops the whole queue. --retry-failed tries the failed articles again first.\n"
        "\n"
        "Progress goes to standard error: a bar on a terminal, otherwise one line per article. Ctrl+C stops\n"
        "cleanly; the articles being read wait again. Exit status 0 when every article was read, 1 when one\n"
        "failed or the queue stopped, 130 when stopped by Ctrl+C or SIGTERM.\n");
}

// The keys named here match what showQueue builds; reason and notBefore appear only when set.
QString queueHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli queue [--json]\n"
        "\n"
        "Shows the articles that wait to be read, those being read now and those that failed, and why: one\n"
        "line per article with the state (waiting, reading or failed), url, title, failed attempts and the\n"
        "reason separated by tabs, or with --json one object with the arrays \"waiting\", \"reading\" and\n"
        "\"failed\" of objects with the keys url, title, attempts, and reason and notBefore when known.\n");
}

// The options of read-queue, or why they are none.
Result<ReadQueueOptions, QString> readQueueOptions(const QStringList &arguments)
{
    ReadQueueOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Flags may come in any order and may repeat; a later --jobs replaces an earlier one.
        if (argument == QLatin1String("--retry-failed")) {
            options.retryFailed = true;
        } else if (argument == QLatin1String("--jobs") && i + 1 < arguments.size()) {
            bool ok = false;
            const int jobs = arguments.at(++i).toInt(&ok);
            // Zero, negative numbers, anything that is not a whole number and counts above
            // Settings::maxReadingJobs are all refused.
            if (!ok || jobs < 1 || jobs > Settings::maxReadingJobs) {
                return QCoreApplication::translate("CliMain", "--jobs takes a whole number from 1 to %1")
                    .arg(Settings::maxReadingJobs);
            }
            options.jobs = jobs;
        } else {
            // Any other argument makes the whole option list invalid.
            return QCoreApplication::translate("CliMain",
                                               "read-queue takes only --jobs N and --retry-failed");
        }
    }
    return options;
}

// The query language described here is handled by the search itself; parseSearchArguments only
// separates --json, --limit and "--" from the words and joins the words into one query.
QString searchHelp()
{
    return QCoreApplication::translate(
        "CliMain",
        "Usage: brevora-cli search [--json] [--limit N] QUERY\n"
        "\n"
        "Finds the articles whose page text, summary, title, tags or site hold the words of QUERY, best "
        "first\n"
        "(a match in the title first, then in the tags, the summary or site, the page text), at most N (20\n"
        "unless given). Case and accents do not matter: \"zurich\" finds \"Zürich\". Chinese and Japanese "
        "words\n"
        "are found from two characters on.\n"
        "\n"
        "The query: words are all required; word* is a prefix; \"quoted words\" a phrase; -word excludes;\n"
        "site:HOST, tag:TAG, category:NAME and is:favorite narrow the search. Anything else is searched as\n"
        "plain words. The arguments after the options are joined into one query.\n"
        "\n"
        "Output: one line per article with the url, the title and a snippet of its text where each match\n"
        "is in [square brackets], separated by tabs; with --json one array of objects with the keys url,\n"
        "title, snippet (plain text) and matches, a list of {start, length} in Unicode code points of the\n"
        "snippet.\n"
        "\n"
        "The search index is kept in the caches folder; when it is missing or out of date it is built\n"
        "first, which takes a while for a large library. Exit status 0 when the search ran, matches or not;\n"
        "1 when the library or its index cannot be read.\n");
}

// main applies this to the first argument and to every argument after the command name.
bool isHelp(const QString &argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h");
}

// Status 2 sets usage errors apart from the 1 that commands answer when their work fails; the help
// follows the message on standard error.
int usageError(const QString &message, const QString &help)
{
    printError(message);
    ConsoleSink::write(ConsoleSink::Channel::error, help);
    return 2;
}

// One command: its help, whether its arguments fit, and what it does.
struct Command
{
    // Printed for --help and after a usage error of this command.
    QString help;
    // Empty when the arguments fit; otherwise the problem, which is printed with the help.
    std::function<std::optional<QString>(const QStringList &)> argumentProblem;
    // Called only after argumentProblem passed, with the arguments that follow the command name,
    // so it may take a successful parse for granted.
    std::function<QCoro::Task<int>(CoreServices &, QStringList)> run;
};

// Finds a command by exact, case-sensitive name; an unknown name answers nothing.
std::optional<Command> command(const QString &name)
{
    if (name == QLatin1String("add")) {
        return Command{
            addHelp(),
            [](const QStringList &arguments) -> std::optional<QString> {
                // Any non-empty list passes here; each URL is judged by addLinks.
                if (arguments.isEmpty()) {
                    return QCoreApplication::translate("CliMain", "add needs at least one URL");
                }
                return std::nullopt;
            },
            [](CoreServices &core, QStringList arguments) { return addLinks(core, std::move(arguments)); }};
    }
    if (name == QLatin1String("list")) {
        return Command{listHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           // Only no arguments or exactly "--json" pass, so in run a non-empty
                           // list means JSON.
                           if (arguments.isEmpty() || arguments == QStringList{QStringLiteral("--json")}) {
                               return std::nullopt;
                           }
                           return QCoreApplication::translate("CliMain", "list takes only --json");
                       },
                       [](CoreServices &core, QStringList arguments) -> QCoro::Task<int> {
                           co_return listArticles(core.store(), !arguments.isEmpty());
                       }};
    }
    if (name == QLatin1String("show")) {
        return Command{showHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           // Exactly one argument, taken as the address.
                           if (arguments.size() != 1) {
                               return QCoreApplication::translate("CliMain", "show takes one URL");
                           }
                           return std::nullopt;
                       },
                       [](CoreServices &core, QStringList arguments) -> QCoro::Task<int> {
                           co_return showArticle(core.store(), arguments.first());
                       }};
    }
    if (name == QLatin1String("delete")) {
        return Command{deleteHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           if (arguments.size() != 1) {
                               return QCoreApplication::translate("CliMain", "delete takes one URL");
                           }
                           return std::nullopt;
                       },
                       [](CoreServices &core, QStringList arguments) -> QCoro::Task<int> {
                           co_return deleteStoredArticle(core.store(), arguments.first());
                       }};
    }
    if (name == QLatin1String("favorite")) {
        return Command{favoriteHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           // One argument sets the mark; two with --off first clear it. Either way
                           // the URL is the last argument, and a list of size 1 means set.
                           if (arguments.size() == 1 ||
                               (arguments.size() == 2 && arguments.first() == QLatin1String("--off"))) {
                               return std::nullopt;
                           }
                           return QCoreApplication::translate(
                               "CliMain", "favorite takes one URL, after --off to clear the mark");
                       },
                       [](CoreServices &core, QStringList arguments) -> QCoro::Task<int> {
                           co_return markFavorite(core.store(), arguments.last(), arguments.size() == 1);
                       }};
    }
    if (name == QLatin1String("move")) {
        return Command{moveHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           // The URL comes first and the category second; the category itself is
                           // checked later, by fileUnder.
                           if (arguments.size() != 2) {
                               return QCoreApplication::translate("CliMain",
                                                                  "move takes one URL and one category");
                           }
                           return std::nullopt;
                       },
                       [](CoreServices &core, QStringList arguments) -> QCoro::Task<int> {
                           co_return fileUnder(core.store(), arguments.first(), arguments.last());
                       }};
    }
    if (name == QLatin1String("sync")) {
        return Command{syncHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           if (!arguments.isEmpty()) {
                               return QCoreApplication::translate("CliMain", "sync takes no arguments");
                           }
                           return std::nullopt;
                       },
                       [](CoreServices &core, QStringList) -> QCoro::Task<int> {
                           // The start-up sync in main has already run once; this second call is
                           // the one whose failure is reported.
                           co_return syncLibrary(core.librarySync());
                       }};
    }
    if (name == QLatin1String("search")) {
        return Command{searchHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           // The request is parsed here only to be checked. run parses it a second
                           // time and dereferences it, which relies on this check.
                           const SearchArguments parsed = parseSearchArguments(arguments);
                           if (!parsed.request) {
                               return parsed.problem;
                           }
                           return std::nullopt;
                       },
                       [](CoreServices &core, QStringList arguments) -> QCoro::Task<int> {
                           co_return searchArticles(core.store(), platform::cachesFolder(),
                                                    *parseSearchArguments(arguments).request);
                       }};
    }
    if (name == QLatin1String("import")) {
        return Command{importHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           // As with search, the arguments are parsed once to check them and again
                           // in run.
                           const Result<ImportArguments> parsed = parseImportArguments(arguments);
                           return parsed ? std::nullopt : std::optional(parsed.error().description);
                       },
                       [](CoreServices &core, QStringList arguments) -> QCoro::Task<int> {
                           // value() relies on the check above having passed.
                           const ImportArguments parsed = parseImportArguments(arguments).value();
                           const std::optional<qsizetype> added = importLinks(core.store(), parsed);
                           // importLinks has already printed its reason on standard error.
                           if (!added) {
                               co_return 1;
                           }
                           // Nothing is read when reading was declined or no link was added.
                           // Otherwise the queue runs with default options, and its status becomes
                           // the import's.
                           if (!parsed.read || *added == 0) {
                               co_return 0;
                           }
                           co_return co_await readQueue(core, {});
                       }};
    }
    if (name == QLatin1String("export")) {
        return Command{exportHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           const Result<ExportArguments> parsed = parseExportArguments(arguments);
                           return parsed ? std::nullopt : std::optional(parsed.error().description);
                       },
                       [](CoreServices &core, QStringList arguments) -> QCoro::Task<int> {
                           // The second parse relies on the check above; exportArticles answers
                           // the status.
                           co_return exportArticles(core.store(), parseExportArguments(arguments).value());
                       }};
    }
    if (name == QLatin1String("set-key")) {
        return Command{setKeyHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           // Any argument is refused, since the key is read from standard input.
                           if (!arguments.isEmpty()) {
                               return QCoreApplication::translate("CliMain",
                                                                  "set-key reads the key from standard input "
                                                                  "and takes no arguments");
                           }
                           return std::nullopt;
                       },
                       [](CoreServices &core, QStringList) { return setKey(core); }};
    }
    if (name == QLatin1String("read-queue")) {
        return Command{readQueueHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           const Result<ReadQueueOptions, QString> options = readQueueOptions(arguments);
                           // The error that readQueueOptions answers is itself the usage problem.
                           return options ? std::nullopt : std::optional<QString>(options.error());
                       },
                       [](CoreServices &core, QStringList arguments) {
                           // Parsed a second time; the check has already refused anything that
                           // would fail here.
                           return readQueue(core, readQueueOptions(arguments).value());
                       }};
    }
    if (name == QLatin1String("queue")) {
        return Command{queueHelp(),
                       [](const QStringList &arguments) -> std::optional<QString> {
                           // The same rule as list: only no arguments or exactly "--json".
                           if (arguments.isEmpty() || arguments == QStringList{QStringLiteral("--json")}) {
                               return std::nullopt;
                           }
                           return QCoreApplication::translate("CliMain", "queue takes only --json");
                       },
                       [](CoreServices &core, QStringList arguments) -> QCoro::Task<int> {
                           co_return showQueue(core.store(), !arguments.isEmpty());
                       }};
    }
    // An unknown name leaves main to print the overview with a usage error.
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    // Standard output holds only what the command answers; the library's and the pipeline's lines go
    // with the failures.
    ConsoleSink::routeLog(ConsoleSink::Stream::standardError);
    // The program name is skipped, and the arguments are copied before the application is built.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    // No display: the web engine renders off screen. The application comes first, as the texts below
    // (help and usage lines too) are in the user's language.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set before any part reads them; Qt derives its default settings and standard locations from
    // these two names.
    QCoreApplication::setOrganizationName(QString::fromLatin1(appName));
    QCoreApplication::setApplicationName(QString::fromLatin1(appName));
    platform::prepareWebEngineProcess();
    QGuiApplication application(argc, argv);
    // From here on translate answers in the user's language, so every help and usage text below is
    // translated.
    platform::installTranslations(application);

    // Giving no command at all is a usage error: status 2, with the overview on standard error.
    if (arguments.isEmpty()) {
        return usageError(QCoreApplication::translate("CliMain", "no command given"), overview());
    }
    // Only as the first argument does --help print the overview; after a command name it prints
    // that command's help.
    if (isHelp(arguments.first())) {
        printOut(overview());
        return 0;
    }
    const std::optional<Command> chosen = command(arguments.first());
    if (!chosen) {
        return usageError(
            QCoreApplication::translate("CliMain", "unknown command \"%1\"").arg(arguments.first()),
            overview());
    }
    // Decided before the command name is removed from the list.
    const bool touchesLibrary = arguments.first() != QLatin1String("set-key");
    arguments.removeFirst();
    // A help argument anywhere after the command, even one meant as a search word or a file name,
    // prints the command's help instead of running the command.
    if (std::any_of(arguments.cbegin(), arguments.cend(), isHelp)) {
        printOut(chosen->help);
        return 0;
    }
    // The arguments are checked before CoreServices exists, so a usage error opens nothing.
    if (const std::optional<QString> problem = chosen->argumentProblem(arguments)) {
        return usageError(*problem, chosen->help);
    }

    // Each part is made when the command first needs it: listing the library never opens the keyring.
    CoreServices core;
    // Every command but set-key works on the library as the other machines left it; what it fails to merge
    // now is tried again by the next command.
    if (touchesLibrary) {
        // The result of the sync is not looked at, so a failed merge does not keep the command
        // from running.
        std::ignore = core.librarySync().syncNow();
    }

    // Stays 1 if the task ends without setting it.
    int status = 1;
    // waitFor runs the event loop until the command's task ends. The arguments are moved into run
    // because main does not use them afterward.
    QCoro::waitFor([&]() -> QCoro::Task<> { status = co_await chosen->run(core, std::move(arguments)); }());
    // Pages dropped by the last read are released before the engine shuts down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The command's own status; help and usage errors have already returned 0 or 2 above.
    return status;
}
