#pragma once

#include "base/Result.h"

#include <QByteArrayView>
#include <QStringList>

namespace brevora {

// The model ids of a service's model list answer ({"data": [{"id": "..."}, ...]}), in its order, each once;
// entries without a text id are skipped. An answer that is not such a list is an error saying so.
Result<QStringList> parseModelList(QByteArrayView body);

} // namespace brevora
