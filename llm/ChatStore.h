#pragma once

#include "base/Result.h"
#include "base/TextBinding.h"
#include "llm/ChatServiceClient.h"
#include "llm/Message.h"

#include <QList>
#include <QObject>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace brevora {

// One streamed conversation with the chat service: the messages sent, the answer merged into whole
// messages (one per answer id) and the failure of the request. Serves one request at a time and
// lives on the main thread.
class ChatStore : public QObject
{
    Q_OBJECT

public:
    static constexpr double temperature = 0.4;
    static inline const QString summaryInstruction = QStringLiteral("Please summarize the following text:");

    explicit ChatStore(std::unique_ptr<ChatServiceClient> openAIClient, QObject *parent = nullptr);
    ~ChatStore() override;

    ChatServiceClient &openAIClient() { return *m_openAIClient; }
    const QList<Message> &inputMessages() const { return m_inputMessages; }
    const QList<Message> &messages() const { return m_messages; }
    const std::optional<Error> &error() const { return m_error; }

    // Sends the prompt and the whole text; output keeps its value from the start of the call,
    // followed by the answer received so far. A failure is left in error().
    QCoro::Task<> summarizeText(QString text, QString prompt, QString model, TextBinding output);
    // Sends the messages; target holds the answer received so far. A failure is left in error().
    QCoro::Task<> sendMessages(QList<Message> messages, QString model, TextBinding target);

signals:
    void inputMessagesChanged();
    void messagesChanged();
    void errorChanged();

private:
    QCoro::Task<> runRequest(QString model, TextBinding target);
    void merge(const ChatStreamPiece &piece, const TextBinding &target);
    void setError(std::optional<Error> error);

    std::unique_ptr<ChatServiceClient> m_openAIClient;
    QList<Message> m_inputMessages;
    QList<Message> m_messages;
    std::optional<Error> m_error;
};

} // namespace brevora
