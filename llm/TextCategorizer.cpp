/*
 * Categorizes a text with one non-streamed completion. The prompt lists the taxonomy's categories
 * and subcategories before the text, and the request sets jsonObjectResponse. requestCategory
 * returns a service failure as an error but turns a missing or undecodable answer into an empty
 * CategoryResult. categorize folds the error into that empty result too.
 */
#include "llm/TextCategorizer.h"

#include "llm/ChatServiceClient.h"
#include "llm/Message.h"

namespace brevora {

QString TextCategorizer::makeCategorizerPrompt(const QString &text) const
{
    // The names are joined with ", " in the order categoryList and subcategoryList give them.
    return QStringLiteral("The possible categories are: ") + categories.join(QStringLiteral(", ")) +
           QStringLiteral(".\nThe possible subcategories under 'Technology' are: ") +
           subcategories.join(QStringLiteral(", ")) +
           QStringLiteral(".\n\nPlease carefully read the text and then categorize it by providing a JSON "
                          "object with the "
                          "category and subcategory. Your response should ONLY be this JSON object, in the "
                          "following format: "
                          "{ \"category\": \"<category>\", \"subcategory\": \"<subcategory>\" }\n"
                          "Do not include any other text in your response.\n\n"
                          "Here is the text you need to categorize:\n\n") +
           text + QLatin1Char('\n');
}

QCoro::Task<CategoryResult> TextCategorizer::categorize(QString text, ModelEndpoint endpoint) const
{
    co_return (co_await requestCategory(std::move(text), std::move(endpoint))).valueOr(CategoryResult{});
}

QCoro::Task<Result<CategoryResult>> TextCategorizer::requestCategory(QString text,
                                                                     ModelEndpoint endpoint) const
{
    // Message::make adds an id and a timestamp, but only the role and content go into the request.
    const Message message = Message::make(ChatRole::user, makeCategorizerPrompt(text));
    ChatServiceClient client(endpoint);
    ChatRequest request;
    request.messages = {{message.role, message.content}};
    request.model = std::move(endpoint.model);
    request.temperature = temperature;
    request.jsonObjectResponse = true;
    const Result<ChatCompletion> answer = co_await client.completeChat(std::move(request));
    if (!answer) {
        co_return answer.error();
    }
    // An answer without text is no error; it gives two empty names.
    if (!answer.value().text) {
        co_return CategoryResult{};
    }
    // Text that CategoryResult::fromJson cannot decode also gives two empty names.
    co_return CategoryResult::fromJson(answer.value().text->toUtf8()).value_or(CategoryResult{});
}

} // namespace brevora
