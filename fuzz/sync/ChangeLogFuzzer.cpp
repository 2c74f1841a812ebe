// Arbitrary bytes as a change log segment from another machine: the reader never fails, every record it
// accepts is one whose address is a web address and whose line, written again, reads back as the same
// record, and reading the bytes as a file gives the same records as reading them in memory.
#include "sync/ChangeLogReader.h"

#include <QFile>
#include <QTemporaryDir>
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
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("00000000000001.jsonl"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != qint64(size)) {
        std::abort();
    }
    file.close();
    qsizetype at = 0;
    const Status<> read = ChangeLogReader::read(path, 2, [&](QList<ChangeRecord> &&batch) -> Status<> {
        for (const ChangeRecord &record : batch) {
            if (at >= records.size() || records.at(at).url != record.url ||
                records.at(at).clock != record.clock) {
                std::abort();
            }
            ++at;
        }
        return Done{};
    });
    if (!read || at != records.size()) {
        std::abort();
    }
    return 0;
}
