/*
 * Records local edits in the sync ledger and merges remote records into the article table. start()
 * loads the last sequence number, which noteOne and merge raise once per entry they stamp, so it
 * runs before either. noteWrites compares each group's digest with the ledger's, gives a fresh
 * clock and sequence to what is to be sent, and stores the new digest. merge applies incoming
 * records through ChangeMerge, then rewrites the ledger the same way. Both do their work inside
 * ArticleSchema::inTransaction.
 */
#include "sync/ChangeRecorder.h"

#include "library/ArticleSchema.h"
#include "library/SqliteConnection.h"
#include "sync/ChangeMerge.h"
#include "sync/StoredRows.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace brevora {

Status<> ChangeRecorder::start(SqliteConnection &db)
{
    Result<qint64> last = SyncLedger(db).lastSequence();
    if (!last) {
        return last.error();
    }
    m_lastSequence = last.value();
    return Done{};
}

Clock ChangeRecorder::nextClock(const std::optional<SyncLedger::Entry> &previous) const
{
    // Never behind the change it replaces, even when another machine's clock runs ahead of this one's: a
    // change made after seeing another must win over it.
    qint64 time = QDateTime::currentMSecsSinceEpoch();
    // Example: local time 1000 and a previous clock of 1500 from a machine running ahead give
    // 1501, so the new change still beats the one it replaces.
    if (previous && previous->clock.time >= time) {
        time = previous->clock.time + 1;
    }
    return Clock{time, m_machine};
}

Status<> ChangeRecorder::noteOne(StoredRows &rows, SyncLedger &ledger, const QString &url, WriteIntent intent)
{
    Result<std::optional<StoredArticle>> row = rows.read(url);
    if (!row) {
        return row.error();
    }
    // An address with no row records nothing.
    if (!row.value()) {
        return Done{};
    }
    const StoredArticle &stored = *row.value();
    Result<SyncLedger::Entries> entries = ledger.read(url);
    if (!entries) {
        return entries.error();
    }
    std::array<qint64, fieldGroupCount> digests{};
    std::array<bool, fieldGroupCount> changed{};
    for (int index = 0; index < fieldGroupCount; ++index) {
        digests[size_t(index)] = groupDigest(stored, FieldGroup(index));
        const std::optional<SyncLedger::Entry> &entry = entries.value()[size_t(index)];
        // A group with no ledger entry counts as changed, so the first note of an article sends
        // every group the rules below allow.
        changed[size_t(index)] = !entry || entry->digest != digests[size_t(index)];
    }
    const auto at = [](auto &array, FieldGroup group) -> auto &
    {
        return array[size_t(group)];
    };
    std::array<bool, fieldGroupCount> send = changed;
    if (intent == WriteIntent::refile) {
        // The user's choice of category: the filing group's change, whatever the category was before.
        at(send, FieldGroup::filing) = true;
    } else {
        // A category that changes otherwise is the model's, part of what the read produced.
        at(send, FieldGroup::content) = at(changed, FieldGroup::content) || at(changed, FieldGroup::filing);
        // A read never sends filing, but its digest is still stored below because changed stays
        // true.
        at(send, FieldGroup::filing) = false;
    }
    if (intent == WriteIntent::add) {
        // Adding a link makes it live everywhere, even where it was never deleted here.
        at(send, FieldGroup::deleted) = true;
    }
    for (int index = 0; index < fieldGroupCount; ++index) {
        const std::optional<SyncLedger::Entry> &entry = entries.value()[size_t(index)];
        SyncLedger::Entry next = entry.value_or(SyncLedger::Entry{});
        next.digest = digests[size_t(index)];
        if (send[size_t(index)]) {
            next.clock = nextClock(entry);
            next.sequence = ++m_lastSequence;
        } else if (!changed[size_t(index)]) {
            // Neither changed nor sent: the ledger entry stays as it is.
            continue;
        }
        // A change not to send only brings the digest up to date (a group never changed keeps clock 0).
        if (Status<> put = ledger.put(url, FieldGroup(index), next); !put) {
            return put;
        }
    }
    return Done{};
}

Status<> ChangeRecorder::noteWrites(SqliteConnection &db, const QStringList &addresses, WriteIntent intent)
{
    SyncLedger ledger(db);
    StoredRows rows(db);
    return ArticleSchema::inTransaction(db, [&]() -> Status<> {
        QSet<QString> seen;
        for (const QString &address : addresses) {
            // A repeated address is noted once; a second note would find its digests already
            // current.
            if (seen.contains(address)) {
                continue;
            }
            seen.insert(address);
            if (Status<> noted = noteOne(rows, ledger, address, intent); !noted) {
                return noted;
            }
        }
        return Done{};
    });
}

Status<> ChangeRecorder::noteAll(SqliteConnection &db)
{
    Result<SqliteStatement> statement =
        db.prepare(QStringLiteral("SELECT \"url\" FROM \"articles\" ORDER BY rowid"));
    if (!statement) {
        return statement.error();
    }
    QStringList addresses;
    for (;;) {
        Result<bool> row = statement.value().step();
        if (!row) {
            return row.error();
        }
        if (!row.value()) {
            break;
        }
        addresses.append(statement.value().text(0));
    }
    // Step intent sends content, favourite and deleted changes since the last note, with no
    // re-filing and no forced undelete.
    return noteWrites(db, addresses, WriteIntent::step);
}

Result<QStringList> ChangeRecorder::merge(SqliteConnection &db, const QList<ChangeRecord> &records,
                                          bool resend)
{
    // Groups records by url in order of first appearance, so each article is read and written once
    // however its records are spread.
    QHash<QString, QList<const ChangeRecord *>> byUrl;
    QStringList order;
    for (const ChangeRecord &record : records) {
        auto &list = byUrl[record.url];
        if (list.isEmpty()) {
            order.append(record.url);
        }
        list.append(&record);
    }
    QStringList changed;
    SyncLedger ledger(db);
    StoredRows rows(db);
    const Status<> done = ArticleSchema::inTransaction(db, [&]() -> Status<> {
        for (const QString &url : std::as_const(order)) {
            Result<std::optional<StoredArticle>> row = rows.read(url);
            Result<SyncLedger::Entries> entries = ledger.read(url);
            if (!row) {
                return row.error();
            }
            if (!entries) {
                return entries.error();
            }
            const bool existed = row.value().has_value();
            bool exists = existed;
            StoredArticle stored = exists ? *row.value() : StoredArticle{};
            GroupClocks clocks;
            for (int i = 0; i < fieldGroupCount; ++i) {
                if (entries.value()[size_t(i)]) {
                    clocks[size_t(i)] = entries.value()[size_t(i)]->clock;
                }
            }
            std::array<bool, fieldGroupCount> won{};
            for (const ChangeRecord *record : byUrl.value(url)) {
                // Each group keeps only the record with the newest clock.
                if (ChangeMerge::apply(stored, exists, clocks, *record)) {
                    won[size_t(record->group)] = true;
                }
            }
            // Nothing won: no row write and no ledger change for this url.
            if (std::none_of(won.cbegin(), won.cend(), [](bool w) { return w; })) {
                continue;
            }
            if (Status<> written = rows.write(stored, existed); !written) {
                return written;
            }
            // Every group gets its digest of the merged row, so that the next write here sends only what it
            // changes; a group never changed anywhere keeps clock 0, which is never sent.
            for (int i = 0; i < fieldGroupCount; ++i) {
                const auto group = FieldGroup(i);
                const std::optional<SyncLedger::Entry> &entry = entries.value()[size_t(i)];
                SyncLedger::Entry next = entry.value_or(SyncLedger::Entry{});
                next.digest = groupDigest(stored, group);
                if (won[size_t(i)]) {
                    next.clock = *clocks[size_t(i)];
                    // With resend, merged groups get sequence numbers as local changes do;
                    // otherwise sequence 0.
                    next.sequence = resend ? ++m_lastSequence : 0;
                } else if (entry && entry->digest == next.digest) {
                    continue;
                }
                if (Status<> put = ledger.put(url, group, next); !put) {
                    return put;
                }
            }
            // Only the urls whose row was rewritten are returned.
            changed.append(url);
        }
        return Done{};
    });
    if (!done) {
        return done.error();
    }
    return changed;
}

} // namespace brevora
