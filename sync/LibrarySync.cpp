/*
 * Shares the library between machines through the sync container's change logs. The constructor
 * hooks the store's writes (noted by the recorder, then a deferred pass), its carry request and
 * the folder watcher; a pass merges any legacy library, carries the whole library into a newly
 * chosen container, merges other machines' segments and then writes this machine's pending changes
 * as a segment. Passes are serialized by m_passLock. The ledger keeps which segments were applied,
 * which container was carried into and how far changes were sent.
 */
#include "sync/LibrarySync.h"

#include "base/ConsoleSink.h"
#include "library/ArticleCache.h"
#include "library/DatabaseLog.h"
#include "settings/SyncContainer.h"
#include "sync/ChangeLogFolder.h"
#include "sync/ChangeLogReader.h"
#include "sync/LegacyLibraries.h"
#include "sync/MachineId.h"
#include "sync/StoredRows.h"
#include "sync/SyncLedger.h"

#include <QDir>
#include <QFileInfo>

namespace brevora {

namespace {

// Records merged per transaction: the library lock is let go between them, so that the program's own
// writes never wait long behind a large merge.
constexpr qsizetype batchSize = 1000;
// Ledger key for the container path the whole library was last carried into.
const QString carriedKey = QStringLiteral("carriedInto");
// Ledger key for the highest ledger sequence already written to a segment.
const QString sentKey = QStringLiteral("sentThrough");

} // namespace

Result<std::unique_ptr<ChangeRecorder>> LibrarySync::prepare(ArticleCache &store,
                                                             const QString &documentsFolder)
{
    Result<QString> machine = MachineId::load(documentsFolder);
    if (!machine) {
        return machine.error();
    }
    auto recorder = std::make_unique<ChangeRecorder>(machine.value());
    const QString ledgerFile = QDir(documentsFolder).filePath(SyncLedger::fileName);
    const Status<> started = store.useConnection(true, [&](SqliteConnection &db) -> Status<> {
        // The ledger must be attached before start, which reads it.
        if (Status<> attached = SyncLedger(db).attach(ledgerFile); !attached) {
            return attached;
        }
        return recorder->start(db);
    });
    if (!started) {
        return Error{QStringLiteral("the sync state %1 cannot be used: %2")
                         .arg(ledgerFile, started.error().description)};
    }
    return recorder;
}

LibrarySync::LibrarySync(ArticleCache &store, platform::SyncContainer *container,
                         Result<std::unique_ptr<ChangeRecorder>> prepared, QObject *parent)
    : QObject(parent), m_store(store), m_container(container)
{
    if (prepared) {
        m_recorder = std::move(prepared).value();
    } else {
        m_unusable = prepared.error().description;
    }
    // When unusable, nothing is hooked and m_task stays null, so requestSync does nothing and
    // syncNow returns the stored reason.
    if (m_unusable) {
        ConsoleSink::log(QStringLiteral("The library is not shared between machines: ") + *m_unusable);
        return;
    }
    m_store.observeWrites([this](SqliteConnection &db, const QStringList &addresses, WriteIntent intent) {
        if (Status<> noted = m_recorder->noteWrites(db, addresses, intent); !noted) {
            ConsoleSink::log(QStringLiteral("Failed to note a change for other machines: ") +
                             noted.error().description);
        }
        // The observer is installed before m_task exists; a write in between is still noted, just
        // without asking for a pass.
        if (m_task) {
            requestSync(std::chrono::seconds(2));
        }
    });
    m_store.carryIntoContainer([this] {
        if (Status<> synced = syncNow(); !synced) {
            ConsoleSink::log(QStringLiteral("Failed to sync the library: ") + synced.error().description);
        }
    });
    m_task = std::make_unique<DeferredTask>(
        [this] {
            if (Status<> synced = syncNow(); !synced) {
                ConsoleSink::log(QStringLiteral("Failed to sync the library: ") + synced.error().description);
            }
        },
        std::chrono::seconds(10));
    // New machine folders may have appeared, so the watch list is rebuilt before asking for a pass
    // after a quiet second.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        watch();
        requestSync(std::chrono::seconds(1));
    });
    if (m_container != nullptr) {
        // The container may now be another folder: watch it and sync at once.
        connect(m_container, &platform::SyncContainer::identityChanged, this, [this] {
            watch();
            requestSync(std::chrono::milliseconds(0));
        });
    }
    watch();
    requestSync(std::chrono::milliseconds(0));
}

LibrarySync::~LibrarySync()
{
    // Unhooked first, so that neither the store nor a pending pass calls back into an object being
    // destroyed.
    m_store.observeWrites({});
    m_store.carryIntoContainer({});
    // Runs a pass still asked for, so that changes made here reach the sync folder before the end.
    m_task.reset();
}

void LibrarySync::requestSync(std::chrono::milliseconds quiet)
{
    if (m_task) {
        m_task->request(quiet);
    }
}

std::optional<QString> LibrarySync::container() const
{
    if (m_container == nullptr) {
        return std::nullopt;
    }
    // No platform container object means no container, and a pass then does nothing.
    return m_container->containerPath(ArticleCache::identifier);
}

void LibrarySync::watch()
{
    const std::optional<QString> current = container();
    QStringList wanted;
    if (current) {
        const QString changes = ChangeLogFolder::changesFolder(*current);
        // Created so that it can be watched even before any machine has written to it.
        QDir().mkpath(changes);
        wanted.append(changes);
        const QFileInfoList machines = QDir(changes).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo &machine : machines) {
            // This machine's own folder is left out: each pass writes segments there, and watching
            // it would ask for another pass after every one.
            if (MachineId::isValid(machine.fileName()) && machine.fileName() != m_recorder->machine()) {
                wanted.append(machine.filePath());
            }
        }
    }
    // Only the difference between the watched and wanted sets is removed or added.
    const QStringList watched = m_watcher.directories();
    for (const QString &folder : watched) {
        if (!wanted.contains(folder)) {
            m_watcher.removePath(folder);
        }
    }
    for (const QString &folder : std::as_const(wanted)) {
        if (!watched.contains(folder)) {
            m_watcher.addPath(folder);
        }
    }
}

Status<> LibrarySync::syncNow()
{
    // Checked before taking the lock, so an unusable library never waits behind a pass.
    if (m_unusable) {
        return Error{*m_unusable};
    }
    std::lock_guard lock(m_passLock);
    return pass();
}

Status<> LibrarySync::pass()
{
    const std::optional<QString> current = container();
    if (!current) {
        return Done{};
    }
    // An earlier build's library in the container first: it is newer than what this machine kept locally
    // before that build moved it there, and the carry below must not date the stale copy after it.
    Result<qsizetype> legacy = mergeLegacy(*current);
    if (!legacy) {
        return legacy.error();
    }
    if (Status<> carried = carryInto(*current); !carried) {
        qCCritical(lcDatabase).noquote()
            << QStringLiteral("Failed to migrate database to iCloud: %1").arg(carried.error().description);
        return carried;
    }
    Result<qsizetype> others = mergeOthers(*current);
    if (!others) {
        return others.error();
    }
    const qsizetype merged = legacy.value() + others.value();
    if (merged > 0) {
        ConsoleSink::log(QStringLiteral("Merged %1 articles changed on other machines").arg(merged));
        m_store.refreshGroupings();
        // Queued on this object, so the signal is emitted on its thread rather than on the thread
        // running the pass.
        QMetaObject::invokeMethod(
            this, [this, merged] { emit this->merged(merged); }, Qt::QueuedConnection);
    }
    // Sending comes last, so the segment also holds what the carry noted and the legacy winners
    // that merge counted as this machine's changes.
    return sendChanges(*current);
}

Status<> LibrarySync::carryInto(const QString &container)
{
    // The first pass into a container makes every article a change of this machine, so that the
    // container gets the whole library; later writes are noted as they happen.
    return m_store.useConnection(true, [&](SqliteConnection &db) -> Status<> {
        SyncLedger ledger(db);
        Result<QString> carried = ledger.value(carriedKey);
        if (!carried) {
            return carried.error();
        }
        // For example, a user who picks another sync folder changes the container path, so the
        // whole library is noted again for the new one.
        if (carried.value() == container) {
            return Done{};
        }
        if (Status<> noted = m_recorder->noteAll(db); !noted) {
            return noted;
        }
        if (Status<> set = ledger.setValue(carriedKey, container); !set) {
            return set;
        }
        ConsoleSink::log(QStringLiteral("Sharing the library through %1").arg(container));
        return Done{};
    });
}

Result<qsizetype> LibrarySync::mergeBatch(QList<ChangeRecord> &&records, bool resend)
{
    qsizetype changed = 0;
    // changed stays 0 when the merge fails; only a successful merge's count of changed addresses
    // is reported.
    const Status<> merged = m_store.mergeRows([&](SqliteConnection &db) -> Result<QStringList> {
        Result<QStringList> addresses = m_recorder->merge(db, records, resend);
        if (addresses) {
            changed = addresses.value().size();
        }
        return addresses;
    });
    if (!merged) {
        return merged.error();
    }
    return changed;
}

Result<qsizetype> LibrarySync::mergeLegacy(const QString &container)
{
    qsizetype merged = 0;
    for (const QString &path : LegacyLibraries::find(container)) {
        const Status<> read =
            LegacyLibraries::read(path, batchSize, [&](QList<ChangeRecord> &&records) -> Status<> {
                // resend true: winners from the legacy file become changes of this machine and go
                // out in this pass's segment.
                Result<qsizetype> count = mergeBatch(std::move(records), true);
                if (!count) {
                    return count.error();
                }
                merged += count.value();
                return Done{};
            });
        // A file that failed is logged and left in place, so the next pass tries it again.
        if (!read) {
            ConsoleSink::log(
                QStringLiteral("Failed to merge the library %1: %2").arg(path, read.error().description));
            continue;
        }
        if (Status<> aside = LegacyLibraries::setAside(path); !aside) {
            ConsoleSink::log(QStringLiteral("Failed to move a merged library aside: ") +
                             aside.error().description);
        } else {
            ConsoleSink::log(QStringLiteral("Merged the library %1 and moved it aside").arg(path));
        }
    }
    return merged;
}

Result<qsizetype> LibrarySync::mergeOthers(const QString &container)
{
    qsizetype merged = 0;
    const QFileInfoList machines = QDir(ChangeLogFolder::changesFolder(container))
                                       .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &folder : machines) {
        const QString machine = folder.fileName();
        // Folders with invalid names and this machine's own log are never merged.
        if (!MachineId::isValid(machine) || machine == m_recorder->machine()) {
            continue;
        }
        for (const ChangeLogFolder::Segment &segment : ChangeLogFolder(folder.filePath()).segments()) {
            // A machine that starts its log again under the same id never makes the same name and size.
            const QString mark = segment.fileName + QLatin1Char(':') + QString::number(segment.size);
            bool applied = false;
            // Checked on a read connection (false); an unreadable ledger aborts the pass rather
            // than merging the segment twice.
            const Status<> checked = m_store.useConnection(false, [&](SqliteConnection &db) -> Status<> {
                Result<bool> known = SyncLedger(db).isApplied(machine, mark);
                applied = known.valueOr(false);
                return known ? Status<>(Done{}) : Status<>(known.error());
            });
            if (!checked) {
                return checked.error();
            }
            if (applied) {
                continue;
            }
            const QString path = QDir(folder.filePath()).filePath(segment.fileName);
            const Status<> read =
                ChangeLogReader::read(path, batchSize, [&](QList<ChangeRecord> &&records) -> Status<> {
                    Result<qsizetype> count = mergeBatch(std::move(records), false);
                    if (!count) {
                        return count.error();
                    }
                    merged += count.value();
                    return Done{};
                });
            if (!read) {
                // Gone meanwhile (its machine compacted its log) or unreadable: the next pass sees.
                if (QFileInfo::exists(path)) {
                    ConsoleSink::log(QStringLiteral("Failed to merge changes: ") + read.error().description);
                }
                // The mark is not written, so the segment is tried again on the next pass.
                continue;
            }
            // Marked only after every batch of the segment merged; a failure here aborts the pass.
            const Status<> marked = m_store.useConnection(
                true, [&](SqliteConnection &db) { return SyncLedger(db).markApplied(machine, mark); });
            if (!marked) {
                return marked.error();
            }
        }
    }
    return merged;
}

Status<> LibrarySync::writeSegment(const QString &container, bool snapshot)
{
    // This machine writes only into its own folder under the changes folder.
    ChangeLogFolder folder(QDir(ChangeLogFolder::changesFolder(container)).filePath(m_recorder->machine()));
    return m_store.useConnection(true, [&](SqliteConnection &db) -> Status<> {
        SyncLedger ledger(db);
        Result<QString> sentText = ledger.value(sentKey);
        if (!sentText) {
            return sentText.error();
        }
        const qint64 sent = sentText.value().toLongLong();
        qint64 last = sent;
        qint64 count = 0;
        const auto produce = [&](QIODevice &device) -> Status<> {
            StoredRows rows(db);
            // Sequences above sent are streamed; with snapshot the ledger is asked for the whole
            // state to write.
            return ledger.changesAfter(sent, snapshot, [&](const SyncLedger::Change &change) -> Status<> {
                Result<std::optional<StoredArticle>> row = rows.read(change.url);
                if (!row) {
                    return row.error();
                }
                // last also advances past changes whose row is gone, so these are not looked at
                // again; for example, with sent 40 and changes 41 to 45 where 43 has no row, four
                // lines are written and sent becomes 45.
                last = std::max(last, change.sequence);
                if (!row.value()) {
                    return Done{};
                }
                const QByteArray line =
                    ChangeRecord::of(change.url, change.group, change.clock, *row.value()).toLine();
                if (device.write(line + '\n') < 0) {
                    return Error{device.errorString()};
                }
                ++count;
                return Done{};
            });
        };
        // A snapshot is always written, because it must replace the older segments even when
        // nothing is new.
        if (!snapshot) {
            // Nothing to send: no empty segment.
            Result<qint64> newest = ledger.lastSequence();
            if (!newest) {
                return newest.error();
            }
            if (newest.value() <= sent) {
                return Done{};
            }
        }
        if (Status<> written = folder.write(snapshot, produce); !written) {
            return written;
        }
        // Stored only after the folder write succeeded, so a failed write leaves sent unchanged
        // and the changes go out on the next pass.
        return ledger.setValue(sentKey, QString::number(last));
    });
}

Status<> LibrarySync::sendChanges(const QString &container)
{
    if (Status<> sent = writeSegment(container, false); !sent) {
        return sent;
    }
    ChangeLogFolder folder(QDir(ChangeLogFolder::changesFolder(container)).filePath(m_recorder->machine()));
    // Compaction runs only after the regular segment, so the snapshot includes the changes just
    // sent.
    if (!folder.wantsCompaction()) {
        return Done{};
    }
    // The snapshot is whole on disk before anything it replaces goes, so the log is readable throughout.
    if (Status<> written = writeSegment(container, true); !written) {
        return written;
    }
    folder.dropBeforeNewestSnapshot();
    return Done{};
}

} // namespace brevora
