/*
 * Helpers for reading JSON import files: parsing with an error located by line, and lenient
 * reading of name lists and set-or-unset marks.
 */
#include "exchange/ImportJson.h"

#include "exchange/ImportText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>

namespace brevora {

Result<QJsonDocument> readImportJson(QByteArrayView bytes)
{
    const QByteArray text = importText(bytes);
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        const qsizetype offset = qBound(qsizetype(0), qsizetype(error.offset), text.size());
        const qsizetype line = QByteArrayView(text).first(offset).count('\n') + 1;
        return Error{
            QStringLiteral("it is not valid JSON (%1 on line %2)").arg(error.errorString()).arg(line)};
    }
    return document;
}

QStringList jsonNames(const QJsonValue &list, const QString &nameKey)
{
    QStringList names;
    const QJsonArray array = list.toArray();
    for (const QJsonValue &item : array) {
        // A bare string item is its own name; an object contributes its nameKey value only when
        // that value is a string.
        const QJsonValue name = item.isObject() ? item.toObject().value(nameKey) : item;
        if (name.isString()) {
            names.append(name.toString());
        }
    }
    return names;
}

bool jsonFlag(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toDouble() != 0;
    case QJsonValue::String:
        // Only the exact texts "true" and "1" count; "True" or "yes" read as unset.
        return value.toString() == QLatin1String("true") || value.toString() == QLatin1String("1");
    default:
        return false;
    }
}

} // namespace brevora
