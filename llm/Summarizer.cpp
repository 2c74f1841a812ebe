#include "llm/Summarizer.h"

#include "llm/ChatStore.h"
#include "llm/LanguageDetection.h"
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"

#include <QTextBoundaryFinder>

namespace brevora {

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
        end = graphemes.toNextBoundary();
        if (end < 0) {
            return text;
        }
    }
    return text.left(end);
}

QCoro::Task<Status<>> Summarizer::summarize(QString text, TextBinding output) const
{
    const QString key = co_await APIKeyStore::instance().currentKey();
    ChatStore store(std::make_unique<ChatServiceClient>(key));
    const QString model = Settings::instance().openAIModel();
    const QString language =
        detectLanguageName(leadingCharacters(text, languageSampleLength)).value_or(fallbackLanguage);
    co_await store.summarizeText(std::move(text), makeSummaryPrompt(language), model, std::move(output));
    if (store.error()) {
        co_return *store.error();
    }
    co_return Done{};
}

} // namespace brevora
