// parseTagList on arbitrary model answers: never crashes, and gives tags only for a JSON array of strings.
#include "llm/TagGenerator.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList tags = brevora::parseTagList(brevora::ChatCompletion{text});
    if (!tags.isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        if (!document.isArray() || document.array().size() != tags.size()) {
            std::abort();
        }
    }
    return 0;
}
