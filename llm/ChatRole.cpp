/*
 * Maps chat roles to the service's names and back; the reverse lookup compares against each role's
 * forward name in turn, so the two directions agree.
 */
#include "llm/ChatRole.h"

namespace brevora {

QString chatRoleName(ChatRole role)
{
    switch (role) {
    case ChatRole::system:
        return QStringLiteral("system");
    case ChatRole::user:
        return QStringLiteral("user");
    case ChatRole::assistant:
        return QStringLiteral("assistant");
    case ChatRole::tool:
        return QStringLiteral("tool");
    }
    // Reached only for a value outside the four enumerators, such as a cast integer, and gives an
    // empty name.
    return {};
}

std::optional<ChatRole> chatRoleFromName(const QString &name)
{
    for (ChatRole role : {ChatRole::system, ChatRole::user, ChatRole::assistant, ChatRole::tool}) {
        if (name == chatRoleName(role)) {
            return role;
        }
    }
    return std::nullopt;
}

} // namespace brevora
