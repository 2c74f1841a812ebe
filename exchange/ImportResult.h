#pragma once

#include "base/Result.h"
#include "exchange/ImportedLink.h"
#include "exchange/ImportFormat.h"
#include "exchange/SkippedEntry.h"

#include <QHash>
#include <QList>

namespace brevora {

// What an import file gives: its links in file order, each address once, and the entries it skipped.
class ImportResult
{
public:
    explicit ImportResult(ImportFormat format) : m_format(format) {}

    // Keeps the link unless its address came earlier in the import: the repeat is skipped, naming the
    // place the address first stood.
    void add(ImportedLink link);
    void skip(ImportPlace place, QString reason);
    // The links and skipped entries of one member of a zip archive or folder, their places named after it.
    void append(ImportResult member, const QString &file);

    // The result, or an error when the file held more links than one import takes.
    Result<ImportResult> finished() &&;

    ImportFormat format() const { return m_format; }
    const QList<ImportedLink> &links() const { return m_links; }
    // The first limits::listedSkips skipped entries; skippedCount() counts them all.
    const QList<SkippedEntry> &skipped() const { return m_skipped; }
    qsizetype skippedCount() const { return m_skippedCount; }

private:
    ImportFormat m_format;
    QList<ImportedLink> m_links;
    QList<SkippedEntry> m_skipped;
    qsizetype m_skippedCount = 0;
    QHash<QString, ImportPlace> m_firstPlaces;
    bool m_tooManyLinks = false;
};

} // namespace brevora
