/*
 * Asks for tags with one non-streamed completion made of a system prompt and a user prompt
 * wrapping the text. The answer text is parsed as a JSON array of strings. requestTags keeps a
 * service failure as an error, and generateTags turns that error into an empty list.
 */
#include "llm/TagGenerator.h"

#include "llm/ChatServiceClient.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace brevora {

QStringList parseTagList(const ChatCompletion &answer)
{
    if (!answer.text) {
        return {};
    }
    // fromJson fails on any text around the array, and the document is then not an array, so no
    // tags are given.
    const QJsonDocument document = QJsonDocument::fromJson(answer.text->toUtf8());
    if (!document.isArray()) {
        return {};
    }
    QStringList tags;
    const QJsonArray array = document.array();
    for (const auto &element : array) {
        // One non-string element drops the whole list. For example, ["ai", 3] gives no tags, not
        // ["ai"].
        if (!element.isString()) {
            return {};
        }
        tags.append(element.toString());
    }
    return tags;
}

QString TagGenerator::makeUserPrompt(const QString &text)
{
    // The text goes between single quotes as it is; quotes inside it are not escaped.
    return QStringLiteral("Generate up to top 5 most relevant tags for the following article: '") + text +
           QStringLiteral("'.\n\nTags:");
}

QCoro::Task<QStringList> TagGenerator::generateTags(QString text, ModelEndpoint endpoint,
                                                    double temperature) const
{
    // valueOr turns any error from requestTags into an empty list.
    co_return (co_await requestTags(std::move(text), std::move(endpoint), temperature))
        .valueOr(QStringList{});
}

QCoro::Task<Result<QStringList>> TagGenerator::requestTags(QString text, ModelEndpoint endpoint,
                                                           double temperature) const
{
    ChatServiceClient client(endpoint);
    ChatRequest request;
    request.messages = {{ChatRole::system, systemPrompt}, {ChatRole::user, makeUserPrompt(text)}};
    request.model = std::move(endpoint.model);
    request.temperature = temperature;
    const Result<ChatCompletion> answer = co_await client.completeChat(std::move(request));
    if (!answer) {
        co_return answer.error();
    }
    co_return parseTagList(answer.value());
}

} // namespace brevora
