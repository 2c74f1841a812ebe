#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringView>

namespace brevora {

// The random name this machine's change log goes under in a sync folder: made once and kept in the local
// data folder (never in the sync folder, where a copy would make two machines one).
class MachineId
{
public:
    static constexpr int length = 16;
    // Reads the id kept in folder, making and keeping a new one when there is none or it is unreadable.
    static Result<QString> load(const QString &folder);
    // Sixteen lowercase hexadecimal digits: anything else from a sync folder is no machine's.
    static bool isValid(QStringView id);
    // Stands for a library an earlier build kept in the sync folder: below every real id, so that any
    // machine's change at the same moment wins over it.
    static QString legacy() { return QString(length, QLatin1Char('0')); }
};

} // namespace brevora
