#pragma once

#include "base/Result.h"
#include "base/TextBinding.h"
#include "llm/ModelEndpoint.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace brevora {

// Has the model put the words that carry the meaning of a summary in bold. The caller's text is
// replaced once, when the answer has ended, by whatever arrived, also when the request failed.
class Emphasizer
{
public:
    static inline const QString instruction = QStringLiteral(
        "utilize bold markdown formatting to inline highlight all of the words that carry the most meaning "
        "or "
        "context related to the topic or main idea of the article. Highlighting should not be restricted to "
        "important points alone but should also encompass words that contextualize these important terms, "
        "such "
        "as why, how, what. The result's language should be as same as the article's original language. 10% "
        "~ "
        "20% words should be highlighted.\n");

    // Asks the endpoint's service and model.
    QCoro::Task<Status<>> emphasize(QString text, ModelEndpoint endpoint, TextBinding output) const;
};

} // namespace brevora
