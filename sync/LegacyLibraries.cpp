/*
 * Finds library files an earlier build left in the sync container, turns each into change records
 * and renames it aside once merged. find picks the candidate files, read streams each file's
 * articles as three records per article (content, favorite, deleted), all dated by the file's
 * modification time under the legacy machine id, and setAside renames the file so that find no
 * longer matches it.
 */
#include "sync/LegacyLibraries.h"

#include "library/SqliteConnection.h"
#include "sync/ChangeBatch.h"
#include "sync/MachineId.h"
#include "sync/StoredRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace brevora {

namespace {

// A file renamed aside ends in ".merged", not ".sqlite3", so it is not matched again.
bool isLibraryName(const QString &name)
{
    // db.sqlite3, db.sync-conflict-<date>-<time>-<device>.sqlite3, "db (conflicted copy ...).sqlite3" and
    // the like; not a journal beside one.
    return name.startsWith(QLatin1String("db")) && name.endsWith(QLatin1String(".sqlite3"));
}

} // namespace

QStringList LegacyLibraries::find(const QString &container)
{
    QStringList found;
    const QDir documents(QDir(container).filePath(QStringLiteral("Documents")));
    const QFileInfoList files = documents.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &file : files) {
        if (isLibraryName(file.fileName())) {
            found.append(file.filePath());
        }
    }
    return found;
}

Status<> LegacyLibraries::read(const QString &path, qsizetype batchSize,
                               const std::function<Status<>(QList<ChangeRecord> &&)> &visit)
{
    const QFileInfo info(path);
    // Every record of the file shares one clock; a modification time at or before the epoch
    // becomes 1, keeping the time positive.
    const Clock clock{qMax<qint64>(1, info.lastModified().toMSecsSinceEpoch()), MachineId::legacy()};
    Result<std::shared_ptr<SqliteConnection>> opened = SqliteConnection::open(path);
    if (!opened) {
        return opened.error();
    }
    ChangeBatch batch(batchSize, visit);
    const Status<> read = StoredRows(*opened.value()).forEach([&](const StoredArticle &stored) -> Status<> {
        // Only what another machine would accept from a change log.
        const QUrl parsed(stored.article.url, QUrl::StrictMode);
        // Skipping a row returns success, so reading goes on with the next article.
        if (!parsed.isValid() || parsed.host().isEmpty() ||
            (parsed.scheme() != u"http" && parsed.scheme() != u"https")) {
            return Done{};
        }
        for (FieldGroup group : {FieldGroup::content, FieldGroup::favorite, FieldGroup::deleted}) {
            if (Status<> added = batch.add(ChangeRecord::of(stored.article.url, group, clock, stored));
                !added) {
                return added;
            }
        }
        return Done{};
    });
    if (!read) {
        return Error{
            QStringLiteral("%1 cannot be read as a library: %2").arg(path, read.error().description)};
    }
    return batch.finish();
}

Status<> LegacyLibraries::setAside(const QString &path)
{
    const QString aside = path + QLatin1String(mergedSuffix);
    // An existing ".merged" file is never overwritten: the rename fails and the library stays, to
    // be found and merged again on the next pass.
    if (QFileInfo::exists(aside) || !QFile::rename(path, aside)) {
        return Error{QStringLiteral("cannot rename %1 to %2").arg(path, aside)};
    }
    return Done{};
}

} // namespace brevora
