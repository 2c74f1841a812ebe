/*
 * Asks for the bold emphasis as a follow-up turn: the text goes as an assistant message and the
 * instruction as the user message. The answer is gathered in a local string and written to the
 * output once, after sendMessages ends, even when the store reports an error. The error is then
 * returned.
 */
#include "llm/Emphasizer.h"

#include "llm/ChatStore.h"

namespace brevora {

QCoro::Task<Status<>> Emphasizer::emphasize(QString text, ModelEndpoint endpoint, TextBinding output) const
{
    ChatStore store(std::make_unique<ChatServiceClient>(endpoint));
    QList<Message> messages{Message::make(ChatRole::assistant, std::move(text)),
                            Message::make(ChatRole::user, instruction)};
    QString answer;
    co_await store.sendMessages(std::move(messages), std::move(endpoint.model), TextBinding::over(answer));
    output.set(answer);
    if (store.error()) {
        co_return *store.error();
    }
    co_return Done{};
}

} // namespace brevora
