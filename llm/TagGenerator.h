#pragma once

#include "base/Result.h"
#include "llm/ChatCompletion.h"
#include "llm/ModelEndpoint.h"

#include <QStringList>

#include <QCoro/QCoroTask>

namespace brevora {

// The tags of a one-shot answer: the strings of a JSON array of strings, as the model gave them
// (order, case and count kept). Anything else (no text, an object, a non-string element, text
// around the array) gives no tags.
QStringList parseTagList(const ChatCompletion &answer);

// Asks the model for up to five short tags for a text.
class TagGenerator
{
public:
    static inline const QString systemPrompt =
        QStringLiteral("You are a helpful assistant that generates up to top 5 relevant tags for a given "
                       "article. The result must "
                       "be an array of string. Please add the author's name if the author's name is "
                       "available. Each tag should be "
                       "at most in 2 words. Except for names, tags should be in lowercase.");

    static QString makeUserPrompt(const QString &text);

    // Asks the endpoint's service and model. Never fails: any failure gives an empty list.
    QCoro::Task<QStringList> generateTags(QString text, ModelEndpoint endpoint, double temperature) const;
    // The same, but a failure of the service is kept as an error; an answer that is not a list of
    // tags is still the empty list.
    QCoro::Task<Result<QStringList>> requestTags(QString text, ModelEndpoint endpoint,
                                                 double temperature) const;
};

} // namespace brevora
