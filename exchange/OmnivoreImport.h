#pragma once

#include "base/Result.h"
#include "exchange/ImportResult.h"

#include <QByteArrayView>

namespace brevora {

// The links of one metadata_*.json file of an Omnivore export: one list of entries with url, title,
// labels, savedAt and state. An entry in the deleted state is skipped.
Result<ImportResult> parseOmnivoreMetadata(QByteArrayView bytes);

} // namespace brevora
