#pragma once

#include "base/Result.h"

#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brevora {

// One machine's change log in the sync container: <container>/changes/<machine id>/, numbered segments of
// one record per line. A snapshot segment holds every article's state when it was written, so the segments
// before it are no longer needed. Only the machine of the folder writes it, and only whole files: each
// segment is written under a temporary name and renamed, so a sync engine never sees a partial one.
class ChangeLogFolder
{
public:
    struct Segment
    {
        qint64 number = 0;
        bool snapshot = false;
        QString fileName;
        qint64 size = 0;
    };

    explicit ChangeLogFolder(QString path) : m_path(std::move(path)) {}
    static QString changesFolder(const QString &container);

    const QString &path() const { return m_path; }
    // The segment a file name stands for; none for any other name (a sync engine's temporary file, a
    // conflict copy, a hostile name).
    static std::optional<Segment> segmentOf(const QString &fileName);
    // The segments in the order they were written.
    QList<Segment> segments() const;

    // Writes the lines produce gives as the next segment.
    Status<> write(bool snapshot, const std::function<Status<>(QIODevice &)> &produce);
    // Whether the segments after the newest snapshot have grown past it, so that a new snapshot would make
    // the folder smaller.
    bool wantsCompaction() const;
    // Removes the segments before the newest snapshot.
    void dropBeforeNewestSnapshot() const;

private:
    QString m_path;
};

} // namespace brevora
