// Note file names from arbitrary titles, taken twice: every name is safe on every file system and the
// second one differs from the first.
#include "exchange/NoteFileNames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace brevora;

namespace {

bool isSafe(const QString &name)
{
    if (name.toUtf8().size() > NoteFileNames::maxBytes || !name.endsWith(QLatin1String(".md")) || name.size() <= 3 ||
        name.contains(QLatin1String("..")) || name.startsWith(u'.') || name.startsWith(u' ') ||
        name.chopped(3).endsWith(u'.') || name.chopped(3).endsWith(u' ') ||
        name != name.normalized(QString::NormalizationForm_C) || QString::fromUtf8(name.toUtf8()) != name) {
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) ||
            QStringView(u"<>:\"/\\|?*").contains(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Half the inputs as UTF-16, which can hold lone surrogates, half as UTF-8.
    const QString title = size % 2 == 0
                              ? QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2))
                              : QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    NoteFileNames names;
    const QString first = names.take(title);
    const QString second = names.take(title);
    if (!isSafe(first) || !isSafe(second) || first.toCaseFolded() == second.toCaseFolded()) {
        std::abort();
    }
    return 0;
}
