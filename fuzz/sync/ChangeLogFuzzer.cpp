// Arbitrary bytes as a change log segment from another machine: the reader never fails, and every record it
// accepts is one whose address is a web address and whose line, written again, reads back as the same
// record.
#include "sync/ChangeLogReader.h"

#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace brevora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<ChangeRecord> records = ChangeLogReader::parse(bytes, QStringLiteral("fuzz"));
    for (const ChangeRecord &record : records) {
        const QUrl url(record.url, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()) {
            std::abort();
        }
        Result<ChangeRecord> again = ChangeRecord::fromLine(record.toLine());
        if (!again || again.value().url != record.url || again.value().clock != record.clock ||
            again.value().group != record.group) {
            std::abort();
        }
    }
    return 0;
}
