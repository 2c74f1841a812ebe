// The model list decoding on arbitrary bytes: never crashes, and every id it gives is a non-blank text given
// once.
#include "llm/ModelList.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const brevora::Result<QStringList> ids = brevora::parseModelList(bytes);
    if (ids) {
        QSet<QString> seen;
        for (const QString &id : ids.value()) {
            if (id.trimmed().isEmpty() || id != id.trimmed() || seen.contains(id)) {
                std::abort();
            }
            seen.insert(id);
        }
    }
    return 0;
}
