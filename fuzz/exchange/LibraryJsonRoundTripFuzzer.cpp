// Brevora's own export read from arbitrary bytes and written again: whatever the reader takes, writing
// it, reading that and writing again gives the same bytes, and the same articles.
#include "exchange/JsonExportWriter.h"
#include "exchange/LibraryJsonImport.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace brevora;

namespace {

QByteArray exported(const QList<ImportedLink> &links)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    JsonExportWriter writer(buffer);
    bool written = writer.begin().ok();
    for (const ImportedLink &link : links) {
        written = written && writer.write(link.article).ok();
    }
    if (!written || !writer.finish().ok()) {
        std::abort();
    }
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Result<ImportResult> first = parseLibraryJson(QByteArrayView(data, qsizetype(size)));
    if (!first) {
        return 0;
    }
    const QByteArray written = exported(first.value().links());
    const Result<ImportResult> second = parseLibraryJson(written);
    if (!second || second.value().skippedCount() != 0 ||
        second.value().links().size() != first.value().links().size() || exported(second.value().links()) != written) {
        std::abort();
    }
    for (qsizetype i = 0; i < first.value().links().size(); ++i) {
        if (!(second.value().links().at(i).article == first.value().links().at(i).article)) {
            std::abort();
        }
    }
    return 0;
}
