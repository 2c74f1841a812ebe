#include "acquire/HandedLink.h"

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>

// Any text handed to the program gives either a refusal or an http(s) address.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString argument = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto parsed = brevora::HandedLink::parse(argument);
    if (!parsed) {
        if (brevora::HandedLink::refusalText(parsed.error()).isEmpty()) {
            __builtin_trap();
        }
        return 0;
    }
    const QString scheme = QUrl(parsed.value()).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        __builtin_trap();
    }
    return 0;
}
