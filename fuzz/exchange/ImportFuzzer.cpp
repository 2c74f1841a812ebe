// One import parser (BREVORA_FUZZ_PARSER, or every format found from the content, zip archives included,
// when it is importBytes) on arbitrary bytes: never crashes, and whatever it takes is an http or https
// address, each one once, at a place in the file.
#include "exchange/Import.h"
#include "exchange/InstapaperImport.h"
#include "exchange/LibraryJsonImport.h"
#include "exchange/NetscapeImport.h"
#include "exchange/OmnivoreImport.h"
#include "exchange/PocketImport.h"
#include "exchange/UrlListImport.h"
#include "exchange/WallabagImport.h"

#include <QSet>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace brevora;

namespace {

Result<ImportResult> parse(QByteArray bytes)
{
    return BREVORA_FUZZ_PARSER(std::move(bytes));
}

void check(const ImportResult &result)
{
    QSet<QString> seen;
    for (const ImportedLink &link : result.links()) {
        const QUrl url(link.article.url);
        const QString scheme = url.scheme().toLower();
        if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty() ||
            seen.contains(link.article.url) || link.place.number < 1) {
            std::abort();
        }
        seen.insert(link.article.url);
    }
    if (result.skippedCount() < result.skipped().size()) {
        std::abort();
    }
    for (const SkippedEntry &entry : result.skipped()) {
        if (entry.reason.isEmpty() || (entry.place.unit != ImportPlace::Unit::file && entry.place.number < 1)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Result<ImportResult> result = parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (result) {
        check(result.value());
    } else if (result.error().description.isEmpty()) {
        std::abort();
    }
    return 0;
}
