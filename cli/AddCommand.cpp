/*
 * Backs the add command. readyToRead first checks that the library is writable and that the
 * service address and stored key can be used; addLinks then handles each link in turn through
 * addLink. addLink resolves the link into the library and reads it, streaming the growing summary
 * through StreamedSummary to standard output. It then prints the title, category and tags from the
 * stored article. Failures go to standard error, and the exit code is 1 if any link failed.
 */
#include "cli/AddCommand.h"

#include "acquire/LinkService.h"
#include "base/TextBinding.h"
#include "cli/CliOutput.h"
#include "library/ArticleCache.h"
#include "pipeline/CoreServices.h"
#include "pipeline/LinkAddition.h"
#include "pipeline/ReaderService.h"
#include "settings/APIKeyFormat.h"
#include "settings/APIKeyManager.h"
#include "settings/APIKeyStore.h"
#include "settings/Settings.h"

#include <QCoreApplication>

namespace brevora::cli {

namespace {

// Prints the summary as it grows. The emphasis stage replaces the whole text at the end; that final form
// is in the library (show), so here it only closes the streamed text's line.
class StreamedSummary
{
public:
    // Reads of the binding return the last value written. Writes go through write, which prints
    // only the new tail.
    TextBinding binding()
    {
        return TextBinding([this] { return m_text; }, [this](const QString &value) { write(value); });
    }
    void finish()
    {
        // Closes the streamed line at most once, and only when something was printed. Once it is
        // closed, later writes print nothing.
        if (!m_lineClosed && !m_printed.isEmpty()) {
            printOut(QStringLiteral("\n"));
        }
        m_lineClosed = true;
    }

private:
    void write(const QString &value)
    {
        // The full text is kept even after printing stops, so the binding's reader always sees the
        // latest value.
        m_text = value;
        if (m_lineClosed) {
            return;
        }
        // Only a value that extends what was printed can stream: after "The cat", the value "The
        // cat sat" prints " sat". A value that rewrites earlier text closes the line and ends
        // printing.
        if (value.startsWith(m_printed)) {
            printOut(value.mid(m_printed.size()));
            m_printed = value;
        } else {
            finish();
        }
    }

    QString m_text;
    QString m_printed;
    bool m_lineClosed = false;
};

QCoro::Task<bool> addLink(CoreServices &core, const QString &argument)
{
    ArticleCache &store = core.store();
    const Result<Article, LinkAdditionFailure> added =
        co_await addLinkToLibrary(LinkService::acceptedLink(argument), store);
    if (!added) {
        // noLink gets its own message, and any other failure counts as unreachable. The argument
        // passes through withoutUserInfo before it is shown.
        printError((added.error() == LinkAdditionFailure::noLink
                        ? QCoreApplication::translate(
                              "AddCommand", "%1: no link: only http and https addresses can be added")
                        : QCoreApplication::translate("AddCommand",
                                                      "%1: unreachable: no final address could be found"))
                       .arg(LinkService::withoutUserInfo(argument)));
        co_return false;
    }
    const QString address = added.value().url;

    StreamedSummary summary;
    const ReaderService service = core.readerService();
    // The true argument is the force flag the header describes.
    const ReadResult read = co_await service.readArticle(added.value(), summary.binding(), true);
    // Closes the streamed line before any error is printed, so each message starts on a line of
    // its own.
    summary.finish();
    if (!read) {
        printError(address + QStringLiteral(": ") + read.error().message());
        co_return false;
    }
    // A read can complete yet report the article as not read, and that fails the link.
    if (const std::optional<ReadError> &notRead = read.value().notRead) {
        printError(address + QStringLiteral(": ") + notRead->message());
        co_return false;
    }
    // The article is read and stored; only what these steps would have added is missing.
    for (const ReadError &skipped : read.value().skipped) {
        printError(address + QStringLiteral(": ") + skipped.message());
    }
    // Success is judged from the stored article rather than the read result: a missing article or
    // an empty stored summary fails the link.
    const std::optional<Article> stored = store.findArticle(address);
    if (!stored || stored->summary.isEmpty()) {
        printError(QCoreApplication::translate("AddCommand", "%1: no summary was stored").arg(address));
        co_return false;
    }
    printLine(QCoreApplication::translate("AddCommand", "Title: %1").arg(stored->title));
    printLine(QCoreApplication::translate("AddCommand", "Category: %1").arg(stored->category));
    printLine(
        QCoreApplication::translate("AddCommand", "Tags: %1").arg(stored->tags.join(QStringLiteral(", "))));
    co_return true;
}

} // namespace

// Why no link can be read with the stored key and service address; none when they can be used.
QCoro::Task<std::optional<QString>> serviceProblem(CoreServices &core)
{
    // The checks run in a fixed order: address, then key loading, then an empty key, then the
    // key's format. Only the first problem found is reported.
    if (const Result<QUrl> address = core.settings().openAIBaseAddress(); !address) {
        co_return QCoreApplication::translate("AddCommand", "%1 Nothing was sent.")
            .arg(address.error().description);
    }
    const QString key = co_await core.keyStore().currentKey();
    // The load failure is checked only after currentKey has been awaited, so it reflects that
    // attempt.
    if (const std::optional<Error> unread = core.keys().loadFailure()) {
        co_return QCoreApplication::translate("AddCommand", "no key: %1").arg(unread->description);
    }
    if (key.isEmpty()) {
        co_return QCoreApplication::translate("AddCommand",
                                              "no key: no API key is stored; store one with \"%1 set-key\"")
            .arg(programName);
    }
    if (!APIKeyFormat::isSendable(key)) {
        co_return QCoreApplication::translate("AddCommand",
                                              "no key: the stored API key holds a line break or another "
                                              "control character; store it again with \"%1 set-key\"")
            .arg(programName);
    }
    co_return std::nullopt;
}

QCoro::Task<bool> readyToRead(CoreServices &core)
{
    // Nothing is fetched or sent for a library that could not keep the result.
    if (const Status<> writable = core.store().checkWritable(); !writable) {
        printError(writable.error().description);
        co_return false;
    }
    if (const std::optional<QString> problem = co_await serviceProblem(core)) {
        printError(*problem);
        co_return false;
    }
    co_return true;
}

QCoro::Task<int> addLinks(CoreServices &core, QStringList links)
{
    if (!co_await readyToRead(core)) {
        co_return 1;
    }
    bool everyLinkRead = true;
    for (const QString &link : std::as_const(links)) {
        // addLink runs before the flag is tested, so every link is tried even after a failure; the
        // flag can only turn false.
        everyLinkRead = (co_await addLink(core, link)) && everyLinkRead;
    }
    co_return everyLinkRead ? 0 : 1;
}

} // namespace brevora::cli
