#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace brevora {

// The files of an export that is a zip archive or a folder, read one at a time within a ReadBudget: a
// read stops as soon as the file passes the budget's limit for one file or for all of them together.
class ImportMembers
{
public:
    virtual ~ImportMembers() = default;

    // The files' names with their folders inside the export ("a/b.csv"), in the export's order.
    virtual QStringList names() const = 0;
    // A file's bytes, or why they cannot be read.
    virtual Result<QByteArray> read(const QString &name) = 0;
};

} // namespace brevora
