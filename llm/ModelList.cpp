#include "llm/ModelList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace brevora {

// Parses a model list answer into ids. Invalid JSON, a non-object document and a missing or
// non-array "data" each give an error. Otherwise the trimmed ids are collected in first-seen
// order.
Result<QStringList> parseModelList(QByteArrayView body)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return Error{QStringLiteral("The model list is not JSON: ") + parseError.errorString()};
    }
    // object() on a document that is not an object yields an empty object. data is then undefined,
    // and the check below reports both cases.
    const QJsonValue data = document.object().value(QStringLiteral("data"));
    if (!document.isObject() || !data.isArray()) {
        return Error{QStringLiteral("The model list has no \"data\" list.")};
    }
    QStringList ids;
    QSet<QString> seen;
    for (const QJsonValue &entry : data.toArray()) {
        // Ids are trimmed before the duplicate check, so " m1 " and "m1" count once. Entries that
        // are not objects give an empty id and are skipped.
        const QString id = entry.toObject().value(QStringLiteral("id")).toString().trimmed();
        if (!id.isEmpty() && !seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
        }
    }
    return ids;
}

} // namespace brevora
