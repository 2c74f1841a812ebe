#include "exchange/ReadBudget.h"

#include <QFile>

namespace brevora {

qsizetype ReadBudget::allowance() const
{
    return qMin(m_fileBytes, m_allBytes - m_spent);
}

Error ReadBudget::refusal(qsizetype bytes) const
{
    if (bytes > m_fileBytes) {
        return Error{QStringLiteral("it is larger than %1, the limit for one import file")
                         .arg(megabytes(m_fileBytes))};
    }
    return Error{QStringLiteral("it goes past %1, the limit for all the files read from one export together")
                     .arg(megabytes(m_allBytes))};
}

Result<QByteArray> ReadBudget::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Error{QStringLiteral("it cannot be read (%1)").arg(file.errorString())};
    }
    return read(file);
}

Result<QByteArray> ReadBudget::read(QFile &file)
{
    const qsizetype allowed = allowance();
    if (!file.isSequential() && file.size() > allowed) {
        return refusal(file.size());
    }
    // A pipe has no size and a file may grow while it is read, so the read itself is what is capped,
    // a piece at a time so a small file never takes the limit's memory.
    constexpr qsizetype piece = 1 << 20;
    QByteArray bytes;
    while (true) {
        const QByteArray read = file.read(qMin(piece, allowed + 1 - bytes.size()));
        if (read.isEmpty()) {
            break;
        }
        bytes += read;
        if (bytes.size() > allowed) {
            return refusal(bytes.size());
        }
    }
    if (file.error() != QFileDevice::NoError) {
        return Error{QStringLiteral("it cannot be read (%1)").arg(file.errorString())};
    }
    spend(bytes.size());
    return bytes;
}

QString megabytes(qsizetype bytes)
{
    return bytes % 1'000'000 == 0 ? QStringLiteral("%1 MB").arg(bytes / 1'000'000)
                                  : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace brevora
