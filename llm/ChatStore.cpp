/*
 * Runs one streamed chat request at a time and folds the streamed pieces into whole answer
 * messages. sendMessages replaces the input list and clears earlier answers before runRequest
 * calls the client. Each piece then passes through merge, which updates m_messages and writes the
 * current text of the answer to the caller's TextBinding. The error is cleared when each request
 * starts and set only when the stream fails.
 */
#include "llm/ChatStore.h"

#include <algorithm>
#include <cmath>

namespace brevora {

ChatStore::ChatStore(std::unique_ptr<ChatServiceClient> openAIClient, QObject *parent)
    : QObject(parent), m_openAIClient(std::move(openAIClient))
{}

ChatStore::~ChatStore() = default;

QCoro::Task<> ChatStore::summarizeText(QString text, QString prompt, QString model, TextBinding output)
{
    // The prompt and the instruction go together in one user message, and the text in a second.
    QList<Message> messages{Message::make(ChatRole::user, prompt + summaryInstruction),
                            Message::make(ChatRole::user, std::move(text))};
    // Read once, so text already in the output stays as a prefix: output "Notes: " with answer
    // "Hi" ends as "Notes: Hi".
    const QString startValue = output.get();
    // Every write of the answer so far shows up in the output after the text it held at the start.
    TextBinding proxy([output, startValue] { return output.get().mid(startValue.size()); },
                      [output, startValue](const QString &answer) { output.set(startValue + answer); });
    co_await sendMessages(std::move(messages), std::move(model), std::move(proxy));
}

QCoro::Task<> ChatStore::sendMessages(QList<Message> messages, QString model, TextBinding target)
{
    m_inputMessages = std::move(messages);
    emit inputMessagesChanged();
    m_messages.clear();
    emit messagesChanged();
    co_await runRequest(std::move(model), std::move(target));
}

QCoro::Task<> ChatStore::runRequest(QString model, TextBinding target)
{
    setError(std::nullopt);
    ChatRequest request;
    request.model = std::move(model);
    request.temperature = temperature;
    for (const Message &message : std::as_const(m_inputMessages)) {
        request.messages.append({message.role, message.content});
    }
    const Status<> outcome = co_await m_openAIClient->streamChat(
        std::move(request), [this, &target](const ChatStreamPiece &piece) { merge(piece, target); });
    if (!outcome) {
        setError(outcome.error());
    }
}

void ChatStore::merge(const ChatStreamPiece &piece, const TextBinding &target)
{
    // Beyond about 30,000 years the time is not a time the service meant.
    const bool plausibleTime = std::isfinite(piece.created) && std::abs(piece.created) < 1e12;
    const QDateTime createdAt = QDateTime::fromMSecsSinceEpoch(
        plausibleTime ? static_cast<qint64>(std::llround(piece.created * 1000.0)) : 0, Qt::UTC);
    for (const ChatStreamChoice &choice : piece.choices) {
        Message received{piece.id,
                         chatRoleFromName(choice.role.value_or(QString())).value_or(ChatRole::assistant),
                         choice.content.value_or(QString()), createdAt};
        auto existing = std::find_if(m_messages.begin(), m_messages.end(),
                                     [&](const Message &message) { return message.id == received.id; });
        // Pieces with the same id append to one message, stored text first, so "lo" after "Hel"
        // gives "Hello"; role and time take the newest piece's values.
        if (existing != m_messages.end()) {
            received.content.prepend(existing->content);
            *existing = std::move(received);
        } else {
            existing = m_messages.insert(m_messages.end(), std::move(received));
        }
        // Copied before the emit, so that a slot reacting to messagesChanged and changing
        // m_messages leaves this value intact.
        const QString content = existing->content;
        emit messagesChanged();
        target.set(content);
    }
}

void ChatStore::setError(std::optional<Error> error)
{
    m_error = std::move(error);
    emit errorChanged();
}

} // namespace brevora
