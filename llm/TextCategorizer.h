#pragma once

#include "base/Result.h"
#include "library/Taxonomy.h"
#include "llm/CategoryResult.h"
#include "llm/ModelEndpoint.h"

#include <QStringList>

#include <QCoro/QCoroTask>

namespace brevora {

// Asks the model to file a text under one category and one subcategory of the taxonomy.
class TextCategorizer
{
public:
    static constexpr double temperature = 0.4;

    const QStringList categories = categoryList();
    const QStringList subcategories = subcategoryList();

    QString makeCategorizerPrompt(const QString &text) const;
    // Asks the endpoint's service and model. Never fails: any failure (transport, service, an answer
    // that does not decode) gives two empty names.
    QCoro::Task<CategoryResult> categorize(QString text, ModelEndpoint endpoint) const;
    // The same, but a failure of the service is kept as an error; an answer that does not decode is
    // still two empty names.
    QCoro::Task<Result<CategoryResult>> requestCategory(QString text, ModelEndpoint endpoint) const;
};

} // namespace brevora
