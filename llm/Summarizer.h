#pragma once

#include "base/Result.h"
#include "base/TextBinding.h"
#include "llm/ModelEndpoint.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace brevora {

// Has the model write a short Markdown summary of an article in the article's own language and
// streams it into the caller's text as it arrives.
class Summarizer
{
public:
    // How much of the text the language is detected from, in user-perceived characters.
    static constexpr int languageSampleLength = 2000;
    static inline const QString fallbackLanguage = QStringLiteral("English");

    // Sends at most maxCharacters of an article (articleForModel).
    explicit Summarizer(int maxCharacters) : m_maxCharacters(maxCharacters) {}

    // Asks the endpoint's service and model. The output keeps the text it held when the call began,
    // followed by the summary received so far; on failure it keeps whatever had arrived.
    QCoro::Task<Status<>> summarize(QString text, ModelEndpoint endpoint, TextBinding output) const;

    static QString makeSummaryPrompt(const QString &languageName);
    // The part of an article the model is sent: all of it when it has at most maxCharacters UTF-16
    // code units, else its beginning up to the last sentence or line end within them (the last space
    // when no sentence ends in the second half, the limit itself when there is no space either).
    static QString articleForModel(const QString &text, int maxCharacters);
    // The first count grapheme clusters of text (all of it when shorter).
    static QString leadingCharacters(const QString &text, int count);

private:
    int m_maxCharacters;
};

} // namespace brevora
