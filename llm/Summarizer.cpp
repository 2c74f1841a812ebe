/*
 * Summarizes an article. Text over the limit is cut at a sentence, space or code-unit boundary by
 * articleForModel. The language is detected from its leading grapheme clusters, and the prompt
 * names that language. ChatStore.summarizeText then streams the answer into the output, and an
 * error the store holds becomes the returned status.
 */
#include "llm/Summarizer.h"

#include "llm/ChatStore.h"
#include "text/LanguageDetection.h"

#include <QLoggingCategory>
#include <QTextBoundaryFinder>

namespace brevora {

Q_LOGGING_CATEGORY(summarizerLog, "org.brevora.Brevora.summarizer", QtInfoMsg)

namespace {

// Sentence rules look a little past a full stop (a lower-case word after it continues the sentence).
constexpr qsizetype sentenceLookahead = 200;

qsizetype lastSentenceEnd(const QString &text, qsizetype limit)
{
    // The finder sees up to 200 units past the limit so the sentence rules can look ahead. The
    // result is the limit itself when it is a boundary, otherwise the previous boundary, with -1
    // (none) raised to 0.
    QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, text.left(limit + sentenceLookahead));
    sentences.setPosition(limit);
    if (sentences.isAtBoundary()) {
        return limit;
    }
    return std::max<qsizetype>(sentences.toPreviousBoundary(), 0);
}

qsizetype lastSpace(const QString &text, qsizetype limit)
{
    // Returns the position just after the last space, so the cut keeps that space until the
    // trimming below removes it. It returns 0 when the first limit units hold no space.
    for (qsizetype position = limit; position > 0; --position) {
        if (text.at(position - 1).isSpace()) {
            return position;
        }
    }
    return 0;
}

} // namespace

QString Summarizer::makeSummaryPrompt(const QString &languageName)
{
    return QStringLiteral("    Act as American economist Orvanek, rewrite the article in ") + languageName +
           QStringLiteral(
               " up to 250 words and highlight the most important information with bold formatting. The "
               "result's "
               "format is markdown. Double check the word count of the answer.\n"
               "    Use the original article title. Don't add Orvanek's name. The result's language should "
               "be as "
               "same as the previous part or the next part's language.\n"
               "    I want a direct answer without any additional text, explanations, or preambles.\n"
               "    Please exclude article title, any additional text, commentary, explanation or word count "
               "outside of the answer.\n"
               "    \n"
               "Article:\n");
}

QString Summarizer::leadingCharacters(const QString &text, int count)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int taken = 0; taken < count; ++taken) {
        // toNextBoundary gives -1 past the end, meaning the text has fewer than count clusters, so
        // all of it is returned. A base letter with combining marks counts as one.
        end = graphemes.toNextBoundary();
        if (end < 0) {
            return text;
        }
    }
    return text.left(end);
}

QString Summarizer::articleForModel(const QString &text, int maxCharacters)
{
    if (maxCharacters <= 0 || text.size() <= maxCharacters) {
        return text;
    }
    qsizetype end = lastSentenceEnd(text, maxCharacters);
    // Example: with maxCharacters 1000 and the last sentence ending at 300, which is below 500,
    // the cut falls back to the last space before 1000.
    if (end < maxCharacters / 2) {
        end = lastSpace(text, maxCharacters);
    }
    // end is 0 when neither a sentence end nor a space was found, so the text is cut at the limit
    // itself.
    if (end == 0) {
        end = maxCharacters;
        // Half a surrogate pair is no character.
        if (text.at(end - 1).isHighSurrogate()) {
            --end;
        }
    }
    QString cut = text.left(end);
    // Trailing whitespace left by a space or sentence cut is removed, so the text may end a little
    // before end.
    while (!cut.isEmpty() && cut.back().isSpace()) {
        cut.chop(1);
    }
    return cut;
}

QCoro::Task<Status<>> Summarizer::summarize(QString text, ModelEndpoint endpoint, TextBinding output) const
{
    ChatStore store(std::make_unique<ChatServiceClient>(endpoint));
    // The limit is copied into the frame before the first suspension.
    const int maxCharacters = m_maxCharacters;
    if (text.size() > maxCharacters) {
        text = articleForModel(text, maxCharacters);
        qCInfo(summarizerLog,
               "The article is longer than maxArticleCharacters (%d): its first %lld characters "
               "are summarized.",
               maxCharacters, static_cast<long long>(text.size()));
    }
    const QString language =
        detectLanguageName(leadingCharacters(text, languageSampleLength)).value_or(fallbackLanguage);
    co_await store.summarizeText(std::move(text), makeSummaryPrompt(language), std::move(endpoint.model),
                                 std::move(output));
    if (store.error()) {
        co_return *store.error();
    }
    co_return Done{};
}

} // namespace brevora
