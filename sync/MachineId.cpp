/*
 * Gives this machine a 16-digit lowercase hexadecimal id, kept in a file in the local folder. load
 * returns the kept id when it is valid and not the legacy id, otherwise it makes a new random one
 * and saves it with QSaveFile, so a failed write leaves no half-written file.
 */
#include "sync/MachineId.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

namespace brevora {

namespace {

const QString fileName = QStringLiteral("machine-id");

} // namespace

bool MachineId::isValid(QStringView id)
{
    if (id.size() != length) {
        return false;
    }
    for (const QChar c : id) {
        // Uppercase digits are rejected, so "ABCD…" from a sync folder counts as no machine.
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) {
            return false;
        }
    }
    return true;
}

Result<QString> MachineId::load(const QString &folder)
{
    const QString path = QDir(folder).filePath(fileName);
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        // At most 64 bytes are read; surrounding whitespace and the trailing newline are trimmed
        // before checking.
        const QString id = QString::fromLatin1(existing.read(64)).trimmed();
        if (isValid(id) && id != legacy()) {
            return id;
        }
    }
    QString id;
    do {
        const quint64 value = QRandomGenerator::system()->generate64();
        // Zero-padded to 16 digits; a 64-bit value never needs more, so the id always has exactly
        // length digits.
        id = QStringLiteral("%1").arg(value, length, 16, QLatin1Char('0'));
    } while (id == legacy());
    if (!QDir().mkpath(folder)) {
        return Error{QStringLiteral("cannot create the folder %1 for the machine id").arg(folder)};
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(id.toLatin1() + '\n') < 0 || !file.commit()) {
        return Error{QStringLiteral("cannot write the machine id to %1: %2").arg(path, file.errorString())};
    }
    return id;
}

} // namespace brevora
