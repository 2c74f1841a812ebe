#pragma once

#include "exchange/ImportMembers.h"
#include "exchange/ReadBudget.h"

namespace brevora {

// The files directly inside a folder (an unpacked export), by name in natural order ("2" before "10");
// subfolders are not read.
class ImportFolder : public ImportMembers
{
public:
    explicit ImportFolder(const QString &path, ReadBudget budget = {});

    QStringList names() const override { return m_names; }
    Result<QByteArray> read(const QString &name) override;

private:
    QString m_path;
    QStringList m_names;
    ReadBudget m_budget;
};

} // namespace brevora
