#pragma once

#include "base/Result.h"
#include "sync/ChangeRecord.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace brevora {

// Reads another machine's change log segment: one record per line. A line that is no record (cut short,
// written by a newer build, damaged or hostile) is named with its file and line in the log and skipped;
// the rest is read.
class ChangeLogReader
{
public:
    // A line longer than this is skipped unread.
    static constexpr qsizetype longestLine = 64 * 1024 * 1024;

    // Hands the records of the file to visit, at most batchSize at a time, in file order. Fails only when
    // the file cannot be opened or visit fails.
    static Status<> read(const QString &path, qsizetype batchSize,
                         const std::function<Status<>(QList<ChangeRecord> &&)> &visit);
    // The records of bytes, read as a file named source.
    static QList<ChangeRecord> parse(QByteArrayView bytes, const QString &source);
};

} // namespace brevora
