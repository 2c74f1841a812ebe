#include "text/PlainText.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// Any bytes, read as UTF-8 the way the program reads page text, must give a single trimmed line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto text = brevora::htmlToPlainText(html);
    if (!text) {
        return 0;
    }
    if (text->contains(QLatin1Char('\n')) || text->startsWith(QLatin1Char(' ')) ||
        text->endsWith(QLatin1Char(' ')) || text->contains(QLatin1String("  "))) {
        __builtin_trap();
    }
    return 0;
}
