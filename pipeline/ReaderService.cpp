/*
 * Reads one article into the store and onto the caller's text binding. readArticle works on a copy
 * of the service that resolves the model endpoint and length limit once. It then takes the video
 * path (transcript) or the page path (readLinkText). processContent either shows what the store
 * already holds or runs the fresh pipeline: store the text, then summary and highlighting (either
 * failing fails the read), then category and tags (their failures are only listed as skipped).
 * Each stage saves its own fields through an awaited background write, so one read's writes land
 * in order.
 */
#include "pipeline/ReaderService.h"

#include "acquire/TitleFetcher.h"
#include "acquire/YouTubeLink.h"
#include "acquire/YouTubeTranscript.h"
#include "base/ConsoleSink.h"
#include "library/ArticleCache.h"
#include "llm/Emphasizer.h"
#include "llm/TagGenerator.h"
#include "llm/TextCategorizer.h"
#include "pipeline/ArticleReader.h"
#include "pipeline/BackgroundWork.h"
#include "pipeline/LinkText.h"
#include "pipeline/ReaderLog.h"
#include "settings/Settings.h"

namespace brevora {

ReaderService::ReaderService(ArticleCache &store, const Settings &settings, APIKeyStore &keys)
    : m_store(&store), m_settings(&settings), m_keys(&keys)
{}

QCoro::Task<ReadResult> ReaderService::readArticle(Article article, TextBinding result, bool force) const
{
    // Passing *this by value gives the read its own service copy, so the endpoint and length limit
    // set for this read never change the caller's service or another read's.
    return readWithOwnCopies(*this, std::move(article), std::nullopt, std::move(result), force);
}

QCoro::Task<ReadResult> ReaderService::readArticle(Article article, Result<ModelEndpoint> endpoint,
                                                   TextBinding result, bool force) const
{
    return readWithOwnCopies(*this, std::move(article), std::move(endpoint), std::move(result), force);
}

QCoro::Task<ReadResult> ReaderService::readWithOwnCopies(ReaderService service, Article article,
                                                         std::optional<Result<ModelEndpoint>> endpoint,
                                                         TextBinding result, bool force)
{
    // The read keeps its own text: the stages read back what they wrote (the summary to store), and the
    // caller's object may be gone, or written by another read, before this one ends.
    QString shown = result.get();
    // shown lives in this coroutine's frame and every call that gets mirrored is awaited before
    // the frame ends, so capturing it by reference holds. Reads see the latest text even if the
    // caller's binding is rewritten elsewhere.
    const TextBinding mirrored([&shown] { return shown; },
                               [&shown, result](const QString &value) {
                                   shown = value;
                                   result.set(value);
                               });
    // Worked out before the first step, so every stage asks what was set when the read began.
    if (endpoint) {
        service.m_endpoint = std::move(*endpoint);
    } else {
        // A failed resolve is kept as an error result rather than ending here; it surfaces as the
        // summary step's error in summarizeAndEmphasize.
        service.m_endpoint = co_await ModelEndpoint::resolve(*service.m_settings, *service.m_keys);
    }
    service.m_maxArticleCharacters = service.m_settings->maxArticleCharacters();
    if (isYouTubeLink(article.url)) {
        co_return co_await service.readVideo(article.url, mirrored, force);
    }
    co_return co_await service.readWebPage(article.url, mirrored, force);
}

QCoro::Task<ReadResult> ReaderService::readVideo(QString address, TextBinding result, bool force) const
{
    stepBegins(ReadStep::transcript);
    const Result<QString, YouTubeTranscriptError> transcript = co_await fetchTranscript(address);
    // A missing transcript becomes notRead, not a failed read: nothing is stored and the caller's
    // text is left as it was.
    if (!transcript) {
        const QString line =
            QStringLiteral("Error fetching YouTube transcript: ") + toString(transcript.error());
        ConsoleSink::log(line);
        co_return ReadOutcome{
            std::nullopt, ReadError{ReadStep::transcript, toString(transcript.error())}, {}};
    }
    const Result<QString, TitleFetchFailure> title = co_await fetchPageTitle(address);
    // A title that cannot be fetched does not stop the read; videoTitleFallback takes its place.
    const QString videoTitle = title ? title.value() : videoTitleFallback;
    co_return co_await processContent(videoTitle, transcript.value(), address, result, force);
}

QCoro::Task<ReadResult> ReaderService::readWebPage(QString address, TextBinding result, bool force) const
{
    stepBegins(ReadStep::page);
    qCInfo(lcReaderService, "fetch article: start");
    const Result<WebViewResult, ReadError> fetched =
        co_await readLinkText(address, [this](ReadStep step) { stepBegins(step); });
    if (!fetched) {
        // readLinkText's error, including its pageMayLoadLater flag, is passed on as notRead so
        // the queue can decide whether to try again.
        co_return ReadOutcome{std::nullopt, fetched.error(), {}};
    }
    const WebViewResult &page = fetched.value();
    qCInfo(lcReaderService, "fetch article: end");
    qCInfo(lcReaderService, "summarize article: start");
    ReadResult processed = co_await processContent(page.title, page.content, address, result, force);
    if (!processed) {
        // A failed summary or highlighting returns without the page attached; webViewResult is set
        // only on success.
        co_return processed;
    }
    qCInfo(lcReaderService, "summarize article: end");
    processed.value().webViewResult = page;
    co_return processed;
}

QCoro::Task<ReadResult> ReaderService::processContent(QString title, QString text, QString address,
                                                      TextBinding result, bool force) const
{
    // A forced read starts the row over whatever it holds, so only an unforced one looks it up: after the
    // page, as the row stands then.
    std::optional<Article> stored;
    if (!force) {
        stored = co_await findArticleInBackground(*m_store, address);
    }
    // A link saved but never read (as an import leaves it) has nothing to show: it is read as a new one.
    if (stored && stored->summary.isEmpty() && stored->article.isEmpty()) {
        stored.reset();
    }
    if (stored) {
        co_await fillMissingTitle(*stored, title, address);
        const Status<ReadError> shown = co_await showStoredArticle(std::move(*stored), address, result);
        if (!shown) {
            co_return shown.error();
        }
        // A stored article yields an empty outcome: no model step ran beyond what
        // showStoredArticle did, so nothing was skipped.
        co_return ReadOutcome{};
    }
    co_return co_await runFreshPipeline(title, text, address, result);
}

QCoro::Task<> ReaderService::fillMissingTitle(Article &stored, QString title, QString address) const
{
    // Writes only when the row has no title and the page gave one, so a stored title is never
    // overwritten.
    if (!stored.title.isEmpty() || title.isEmpty()) {
        co_return;
    }
    stored.title = std::move(title);
    co_await saveArticleInBackground(*m_store, address, stored, ArticleField::title);
}

QCoro::Task<Status<ReadError>> ReaderService::showStoredArticle(Article stored, QString address,
                                                                TextBinding result) const
{
    // A stored summary is shown as it is, with no model request.
    if (!stored.summary.isEmpty()) {
        result.set(stored.summary);
        co_return Done{};
    }
    if (stored.article.isEmpty()) {
        co_return Done{};
    }
    // Text stored without a summary is summarized and highlighted now, updating the stored row
    // through record.
    co_return co_await summarizeAndEmphasize(stored, address, result);
}

QCoro::Task<ReadResult> ReaderService::runFreshPipeline(QString title, QString text, QString address,
                                                        TextBinding result) const
{
    // A stored address loses its summary, category and tags until the stages refill it; its favourite mark
    // stays. Tags a row holds before it was ever summarized are not the model's but the user's (an import
    // brought them): they stay, and the tags the read makes join them; so does its title when the page has
    // none.
    const std::optional<Article> stored = co_await findArticleInBackground(*m_store, address);
    Article record;
    record.url = address;
    record.title = std::move(title);
    record.article = std::move(text);
    // Example: a stored row with tags ["x"], an empty summary and the title "T", read from a page
    // with no title, gives a record with tags ["x"] and title "T". A row that already had a
    // summary keeps neither.
    if (stored && stored->summary.isEmpty()) {
        record.tags = stored->tags;
        if (record.title.isEmpty()) {
            record.title = stored->title;
        }
    }
    // Saving before the model runs means the page text is stored even if the summary then fails.
    co_await saveArticleInBackground(*m_store, address, record, readArticleFields);

    // A failed summary or highlighting ends the read here, so category and tags are never asked
    // for.
    const Status<ReadError> summarized = co_await summarizeAndEmphasize(record, address, result);
    if (!summarized) {
        co_return summarized.error();
    }
    ReadOutcome outcome;
    // categorizeArticle and tagArticle call m_endpoint.value(); they run only after
    // summarizeAndEmphasize succeeded, which returned early when the endpoint was an error.
    const std::optional<ReadError> uncategorized = co_await categorizeArticle(record);
    const std::optional<ReadError> untagged = co_await tagArticle(record);
    // skipped lists the category's error before the tags' error, in the order the steps ran.
    for (const std::optional<ReadError> &skipped : {uncategorized, untagged}) {
        if (skipped) {
            outcome.skipped.append(*skipped);
        }
    }
    co_return outcome;
}

QCoro::Task<Status<ReadError>> ReaderService::summarizeAndEmphasize(Article &record, QString address,
                                                                    TextBinding result) const
{
    stepBegins(ReadStep::summary);
    // Without an endpoint the summary is the first request that cannot be sent.
    if (!m_endpoint) {
        co_return ReadError::fromError(ReadStep::summary, m_endpoint.error());
    }
    const ModelEndpoint &endpoint = m_endpoint.value();
    // The reader writes into the store at address and streams the summary into result, with the
    // article cut to m_maxArticleCharacters.
    const ArticleReader reader(*m_store, Summarizer(m_maxArticleCharacters), m_headingFirst);
    const Status<> summarized = co_await reader.readAndSummarize(record, address, endpoint, result);
    if (!summarized) {
        co_return ReadError::fromError(ReadStep::summary, summarized.error());
    }
    co_return co_await emphasizeAndStore(record, address, endpoint, result);
}

QCoro::Task<Status<ReadError>> ReaderService::emphasizeAndStore(Article &record, QString address,
                                                                ModelEndpoint endpoint,
                                                                TextBinding result) const
{
    stepBegins(ReadStep::highlighting);
    // Highlighting rewrites result's text; the summary is then read back from result, which is
    // mirrored's local copy, not the caller's object.
    const Status<> emphasized = co_await Emphasizer().emphasize(record.summary, std::move(endpoint), result);
    if (!emphasized) {
        co_return ReadError::fromError(ReadStep::highlighting, emphasized.error());
    }
    record.summary = result.get();
    co_await saveArticleInBackground(*m_store, address, record, ArticleField::summary);
    co_return Done{};
}

QCoro::Task<std::optional<ReadError>> ReaderService::categorizeArticle(Article &record) const
{
    stepBegins(ReadStep::category);
    const TextCategorizer categorizer;
    // Only the first categorySampleLength characters of the summary are sent to the model.
    const QString sample = Summarizer::leadingCharacters(record.summary, categorySampleLength);
    const Result<CategoryResult> answer = co_await categorizer.requestCategory(sample, m_endpoint.value());
    if (!answer) {
        co_return ReadError::fromError(ReadStep::category, answer.error());
    }
    // An empty category is neither stored nor reported as an error; the row keeps whatever
    // category it had.
    if (answer.value().category.isEmpty()) {
        co_return std::nullopt;
    }
    // The subcategory is not kept: the record's stays as it was.
    record.category = answer.value().category;
    // record.url equals the read's address, as runFreshPipeline set it.
    co_await saveArticleInBackground(*m_store, record.url, record, ArticleField::category);
    co_return std::nullopt;
}

QCoro::Task<std::optional<ReadError>> ReaderService::tagArticle(Article &record) const
{
    stepBegins(ReadStep::tags);
    // For a video the title and transcript are sent; for any other link only its address is.
    const QString text =
        isYouTubeLink(record.url) ? record.title + QLatin1Char('\n') + record.article : record.url;
    // The tag model is fixed; the service and key are the read's.
    const Result<QStringList> tags =
        co_await TagGenerator().requestTags(text, m_endpoint.value().withModel(tagModel), tagTemperature);
    // On a failed request made is empty, yet the row is still saved with its kept tags before the
    // error is returned.
    const QStringList made = tags.valueOr({});
    ConsoleSink::log(tagsLine(made));
    record.tags = withTagsAdded(record.tags, made);
    co_await saveArticleInBackground(*m_store, record.url, record, ArticleField::tags);
    if (!tags) {
        co_return ReadError::fromError(ReadStep::tags, tags.error());
    }
    co_return std::nullopt;
}

// Keeps the existing tags in order and appends each new tag not already present, ignoring case.
// Example: kept ["News"] and made ["news", "AI", "ai"] give ["News", "AI"], since the appended
// "AI" also blocks the later "ai".
QStringList ReaderService::withTagsAdded(QStringList kept, const QStringList &made)
{
    for (const QString &tag : made) {
        if (!kept.contains(tag, Qt::CaseInsensitive)) {
            kept.append(tag);
        }
    }
    return kept;
}

ReaderService ReaderService::withHeadingFirst() const
{
    // Each with* method changes a copy and leaves this service as it was.
    ReaderService headed = *this;
    headed.m_headingFirst = true;
    return headed;
}

ReaderService ReaderService::withStepObserver(std::function<void(ReadStep)> observer) const
{
    ReaderService observed = *this;
    observed.m_onStep = std::move(observer);
    return observed;
}

void ReaderService::stepBegins(ReadStep step) const
{
    // With no observer set, step changes go unreported.
    if (m_onStep) {
        m_onStep(step);
    }
}

QString ReaderService::tagsLine(const QStringList &tags)
{
    QStringList quoted;
    for (QString tag : tags) {
        // Backslashes are escaped before quotes, so the backslash added before a quote is not
        // doubled. Example: a"b becomes "a\"b" and the line reads tags = ["a\"b"]; no tags give
        // tags = [].
        tag.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted.append(QLatin1Char('"') + tag + QLatin1Char('"'));
    }
    return QStringLiteral("tags = [") + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace brevora
