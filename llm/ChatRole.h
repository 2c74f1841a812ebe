#pragma once

#include <QString>

#include <optional>

namespace brevora {

// The author of a chat message, as the chat service names it.
enum class ChatRole
{
    system,
    user,
    assistant,
    tool
};

QString chatRoleName(ChatRole role);
// None for a name the service does not define.
std::optional<ChatRole> chatRoleFromName(const QString &name);

} // namespace brevora
