#pragma once

#include "base/Result.h"
#include "exchange/ImportLimits.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace brevora {

// The bytes still allowed to the reads of one import: at most fileBytes for each file and allBytes for
// all of them together (limits::importFileBytes and limits::importArchiveBytes unless given).
class ReadBudget
{
public:
    ReadBudget() = default;
    ReadBudget(qsizetype fileBytes, qsizetype allBytes) : m_fileBytes(fileBytes), m_allBytes(allBytes) {}

    // The most the next file may hold.
    qsizetype allowance() const;
    // Why a file of more bytes than the allowance is not read: the limit it passes.
    Error refusal(qsizetype bytes) const;
    // Counts a file read within the allowance.
    void spend(qsizetype bytes) { m_spent += bytes; }
    // A file's bytes, reading no more than one byte past the allowance.
    Result<QByteArray> readFile(const QString &path);
    // The same from a file already open, from where it stands (a pipe too).
    Result<QByteArray> read(QFile &file);

private:
    qsizetype m_fileBytes = limits::importFileBytes;
    qsizetype m_allBytes = limits::importArchiveBytes;
    qsizetype m_spent = 0;
};

// "100 MB": a byte limit as the README writes it ("1500 bytes" when it is no whole number of megabytes).
QString megabytes(qsizetype bytes);

} // namespace brevora
