#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <memory>

namespace brevora {

// A scratch file that holds the sidebar search's folded summaries, so they need not stay in memory. Nameless
// (removed from its folder as soon as it is open) and gone with the last holder. Records are only ever
// appended: a record, once written, stays as it is, so threads may read the records written before they were
// handed its place while another thread appends.
class SummaryFile
{
public:
    // A new, empty file in folder (made when missing).
    static Result<std::shared_ptr<SummaryFile>> create(const QString &folder);
    ~SummaryFile();
    SummaryFile(const SummaryFile &) = delete;
    SummaryFile &operator=(const SummaryFile &) = delete;

    // Writes bytes at the end; where they start. One appending thread at a time.
    Result<qint64> append(QByteArrayView bytes);
    // The length bytes at offset, read into into (which has room for them).
    Status<> read(qint64 offset, qint64 length, char *into) const;
    QByteArray read(qint64 offset, qint64 length) const;
    qint64 size() const { return m_size.load(); }

private:
    explicit SummaryFile(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor;
    std::atomic<qint64> m_size = 0;
};

} // namespace brevora
