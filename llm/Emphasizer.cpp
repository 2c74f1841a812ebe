#include "llm/Emphasizer.h"

#include "llm/ChatStore.h"
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"

namespace brevora {

QCoro::Task<Status<>> Emphasizer::emphasize(QString text, TextBinding output) const
{
    const QString key = co_await APIKeyStore::instance().currentKey();
    ChatStore store(std::make_unique<ChatServiceClient>(key));
    const QString model = Settings::instance().openAIModel();
    QList<Message> messages{Message::make(ChatRole::assistant, std::move(text)),
                            Message::make(ChatRole::user, instruction)};
    QString answer;
    co_await store.sendMessages(std::move(messages), model, TextBinding::over(answer));
    output.set(answer);
    if (store.error()) {
        co_return *store.error();
    }
    co_return Done{};
}

} // namespace brevora
