#pragma once

#include "base/Result.h"
#include "sync/ChangeRecord.h"

#include <QList>

#include <functional>

namespace brevora {

// Hands records on a fixed number at a time, so that a large log is merged in steps of bounded memory.
class ChangeBatch
{
public:
    using Visit = std::function<Status<>(QList<ChangeRecord> &&)>;

    ChangeBatch(qsizetype size, Visit visit) : m_size(size), m_visit(std::move(visit)) {}

    // Hands the batch on once it is full, unless record belongs to the same article as the last one: a batch
    // may then hold a few more.
    Status<> add(ChangeRecord record);
    // Hands on what is left.
    Status<> finish();

private:
    qsizetype m_size;
    Visit m_visit;
    QList<ChangeRecord> m_records;
};

} // namespace brevora
