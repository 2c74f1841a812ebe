#include "sync/ChangeLogReader.h"

#include "base/ConsoleSink.h"
#include "sync/ChangeBatch.h"

#include <QFile>

namespace brevora {

namespace {

void skipped(const QString &source, qint64 line, const QString &why)
{
    ConsoleSink::log(QStringLiteral("Skipped a change in %1, line %2: %3").arg(source).arg(line).arg(why));
}

// The record of one line (without its line break), or none, logged with why.
std::optional<ChangeRecord> recordOf(QByteArrayView line, const QString &source, qint64 number)
{
    if (line.trimmed().isEmpty()) {
        return std::nullopt;
    }
    Result<ChangeRecord> record = ChangeRecord::fromLine(line);
    if (!record) {
        skipped(source, number, record.error().description);
        return std::nullopt;
    }
    return std::move(record).value();
}

} // namespace

Status<> ChangeLogReader::read(const QString &path, qsizetype batchSize,
                               const std::function<Status<>(QList<ChangeRecord> &&)> &visit)
{
    // Read in large pieces straight into one buffer and cut into lines there: no copy through the file's
    // own buffer, and no memory of its own for each line.
    constexpr qsizetype piece = 1024 * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return Error{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    }
    ChangeBatch batch(batchSize, visit);
    QByteArray buffer;
    // Where the line being read starts in the buffer, and how far it was searched for its end.
    qsizetype start = 0;
    qsizetype searched = 0;
    qint64 number = 1;
    // The line being read is too long: what is left of it is dropped as it comes.
    bool tooLong = false;
    const auto take = [&](qsizetype end) -> Status<> {
        if (tooLong || end - start > longestLine) {
            skipped(path, number, QStringLiteral("the line is too long"));
            tooLong = false;
        } else if (std::optional<ChangeRecord> record =
                       recordOf(QByteArrayView(buffer).sliced(start, end - start), path, number)) {
            return batch.add(std::move(*record));
        }
        return Done{};
    };
    for (;;) {
        const qsizetype end = buffer.indexOf('\n', searched);
        if (end >= 0) {
            if (Status<> taken = take(end); !taken) {
                return taken;
            }
            ++number;
            start = searched = end + 1;
            continue;
        }
        if (buffer.size() - start > longestLine) {
            tooLong = true;
            start = buffer.size();
        }
        buffer.remove(0, start);
        start = 0;
        searched = buffer.size();
        const qsizetype had = buffer.size();
        buffer.resize(had + piece);
        const qint64 read = file.read(buffer.data() + had, piece);
        if (read < 0) {
            return Error{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
        }
        buffer.resize(had + qsizetype(read));
        if (read == 0) {
            break;
        }
    }
    // The last line, without a line break.
    if (start < buffer.size() || tooLong) {
        if (Status<> taken = take(buffer.size()); !taken) {
            return taken;
        }
    }
    return batch.finish();
}

QList<ChangeRecord> ChangeLogReader::parse(QByteArrayView bytes, const QString &source)
{
    QList<ChangeRecord> records;
    qint64 number = 0;
    while (!bytes.isEmpty()) {
        ++number;
        const qsizetype end = bytes.indexOf('\n');
        const QByteArrayView line = end < 0 ? bytes : bytes.first(end);
        bytes = end < 0 ? QByteArrayView() : bytes.sliced(end + 1);
        if (line.size() > longestLine) {
            skipped(source, number, QStringLiteral("the line is too long"));
            continue;
        }
        if (std::optional<ChangeRecord> record = recordOf(line, source, number)) {
            records.append(std::move(*record));
        }
    }
    return records;
}

} // namespace brevora
