#pragma once

#include "base/Result.h"

#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

namespace brevora {

// The JSON document of an import file (byte order mark and all), or an error naming the line where it
// stops being JSON.
Result<QJsonDocument> readImportJson(QByteArrayView bytes);

// The names in a list of tags or labels: its strings, and the text under nameKey of its objects
// ({"name": "..."}). Anything else gives no names.
QStringList jsonNames(const QJsonValue &list, const QString &nameKey);

// Whether a mark is set: true, a non-zero number, or the text "true" or "1".
bool jsonFlag(const QJsonValue &value);

} // namespace brevora
