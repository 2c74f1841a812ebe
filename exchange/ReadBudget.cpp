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
    const qsizetype allowed = allowance();
    // A file's size may be unknown (a pipe) or grow while it is read, so the read itself is what is capped.
    if (file.size() > allowed) {
        return refusal(file.size());
    }
    QByteArray bytes = file.read(allowed + 1);
    if (bytes.size() > allowed) {
        return refusal(bytes.size());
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
