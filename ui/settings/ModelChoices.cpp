/*
 * Builds the model picker's list from the service's ids: models that cannot chat are filtered out
 * by substring, the built-in pair is used as a fallback, and the stored model is placed first.
 */
#include "ui/settings/ModelChoices.h"

#include <algorithm>

namespace brevora::modelChoices {

QStringList builtIn()
{
    return {QStringLiteral("gpt-4"), QStringLiteral("gpt-4o")};
}

bool cannotChat(const QString &id)
{
    static const QStringList kinds{QStringLiteral("embedding"),  QStringLiteral("whisper"),
                                   QStringLiteral("tts"),        QStringLiteral("dall-e"),
                                   QStringLiteral("moderation"), QStringLiteral("transcribe")};
    // Matching is by substring regardless of case, so "text-embedding-3-small" and "tts-1-hd" are
    // both left out.
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](const QString &kind) { return id.contains(kind, Qt::CaseInsensitive); });
}

QStringList ordered(const QString &stored, const QStringList &fromService)
{
    QStringList offered = fromService;
    offered.removeIf([](const QString &id) { return id.trimmed().isEmpty() || cannotChat(id); });
    if (offered.isEmpty()) {
        // An empty or fully filtered service list falls back to the two built-in models.
        offered = builtIn();
    }
    offered.removeDuplicates();
    // The sort is case-sensitive, by UTF-16 code units.
    std::sort(offered.begin(), offered.end());
    const QString first = stored.trimmed();
    if (!first.isEmpty()) {
        offered.removeAll(first);
        // The stored model leads even when the service does not list it. From "gpt-4o" and
        // {"gpt-4o", "whisper-1", "gpt-4"} the result is {"gpt-4o", "gpt-4"}.
        offered.prepend(first);
    }
    return offered;
}

} // namespace brevora::modelChoices
