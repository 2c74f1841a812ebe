#pragma once

#include "exchange/ImportFormat.h"

#include <QByteArrayView>

#include <optional>

namespace brevora {

// Whether the bytes start a zip archive.
bool isZipArchive(QByteArrayView head);

// The format of one import file (not a zip archive) from its content: markup is a bookmark file, a JSON
// object Brevora's own export, a JSON list the wallabag or Omnivore export by the keys of its entries, a
// CSV header the Pocket or Instapaper export by its column names, and text whose lines start with
// http:// or https:// a list of addresses. None for anything else.
std::optional<ImportFormat> detectImportFormat(QByteArrayView bytes);

} // namespace brevora
