#include "acquire/PdfText.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Any bytes, as a download claiming to be a PDF: the read ends with text or a reason, never a crash, and
// text it gives is no empty read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const brevora::Result<brevora::DocumentText> read = brevora::extractPdfText(bytes);
    if (read ? read.value().text.trimmed().isEmpty() : read.error().description.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
