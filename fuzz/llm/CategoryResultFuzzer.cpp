// The categorizer's answer decoding on arbitrary bytes: never crashes, and a decoded result always
// comes from a JSON object with both names as strings.
#include "llm/CategoryResult.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<brevora::CategoryResult> result = brevora::CategoryResult::fromJson(bytes);
    if (result) {
        const QJsonObject object = QJsonDocument::fromJson(bytes.toByteArray()).object();
        if (object.value(QStringLiteral("category")).toString() != result->category ||
            object.value(QStringLiteral("subcategory")).toString() != result->subcategory) {
            std::abort();
        }
    }
    return 0;
}
