#include "ui/settings/ModelChoices.h"

#include <algorithm>

namespace brevora::modelChoices {

QStringList builtIn()
{
    return {QStringLiteral("gpt-4"), QStringLiteral("gpt-4o")};
}

QStringList ordered(const QString &stored, const QStringList &fromService)
{
    QStringList offered = fromService.isEmpty() ? builtIn() : fromService;
    offered.removeDuplicates();
    offered.removeIf([](const QString &id) { return id.trimmed().isEmpty(); });
    std::sort(offered.begin(), offered.end());
    const QString first = stored.trimmed();
    if (!first.isEmpty()) {
        offered.removeAll(first);
        offered.prepend(first);
    }
    return offered;
}

} // namespace brevora::modelChoices
