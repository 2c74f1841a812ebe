#pragma once

#include "exchange/ImportMembers.h"
#include "exchange/ReadBudget.h"

#include <QHash>

#include <memory>

struct zip;

namespace brevora {

// The files of a zip archive, unpacked one at a time within the read budget: a file is unpacked only
// until it passes the budget, whatever sizes the archive claims, so a small archive cannot unpack into
// gigabytes. Folders in it are not listed.
class ZipArchive : public ImportMembers
{
public:
    // Opens an archive file without reading it whole: only the files asked for are read.
    static Result<std::unique_ptr<ZipArchive>> openFile(const QString &path, ReadBudget budget = {});
    static Result<std::unique_ptr<ZipArchive>> fromBytes(QByteArray bytes, ReadBudget budget = {});

    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;
    ~ZipArchive() override;

    QStringList names() const override { return m_names; }
    Result<QByteArray> read(const QString &name) override;

private:
    ZipArchive(zip *archive, QByteArray bytes, ReadBudget budget);

    zip *m_archive;
    QByteArray m_bytes; // what an archive opened from memory reads; it must outlive the archive
    QStringList m_names;
    QHash<QString, quint64> m_indexes;
    ReadBudget m_budget;
};

} // namespace brevora
