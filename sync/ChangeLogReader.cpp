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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Error{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    }
    ChangeBatch batch(batchSize, visit);
    // One buffer for every line, grown to the longest one read so far: a line is not given memory of its own.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 number = 0;
    while (!file.atEnd()) {
        ++number;
        qsizetype used = 0;
        bool tooLong = false;
        for (;;) {
            if (buffer.size() - used < 2) {
                if (buffer.size() >= longestLine) {
                    tooLong = true;
                    used = 0;
                } else {
                    buffer.resize(buffer.size() * 2);
                }
            }
            // Reads up to the line break, or as much as the buffer holds, and ends it with a zero byte.
            const qint64 read = file.readLine(buffer.data() + used, buffer.size() - used);
            if (read <= 0) {
                break;
            }
            used += qsizetype(read);
            if (buffer.at(used - 1) == '\n') {
                --used;
                break;
            }
        }
        if (tooLong) {
            skipped(path, number, QStringLiteral("the line is too long"));
            continue;
        }
        if (std::optional<ChangeRecord> record =
                recordOf(QByteArrayView(buffer.constData(), used), path, number)) {
            if (Status<> added = batch.add(std::move(*record)); !added) {
                return added;
            }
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
