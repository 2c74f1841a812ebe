#pragma once

#include "base/Result.h"
#include "sync/ChangeRecord.h"

#include <QList>
#include <QString>

#include <functional>

namespace brevora {

// Libraries an earlier build kept as a live file in the sync container (Documents/db.sqlite3), and the
// conflict copies sync engines made of it when two machines wrote it. Each is read once as changes of its
// own moment, then renamed aside (".merged"), never deleted.
class LegacyLibraries
{
public:
    static constexpr char mergedSuffix[] = ".merged";

    // The files of container that look like such a library, not yet moved aside.
    static QStringList find(const QString &container);
    // Hands every article of the file, deleted or not, to visit as changes dated from the file's last
    // change, at most batchSize at a time.
    static Status<> read(const QString &path, qsizetype batchSize,
                         const std::function<Status<>(QList<ChangeRecord> &&)> &visit);
    // Moves the file aside once it was merged.
    static Status<> setAside(const QString &path);
};

} // namespace brevora
