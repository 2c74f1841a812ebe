#pragma once

#include "exchange/ExportWriter.h"

namespace brevora {

// One row per article under the header url,title,category,tags,added,favourite,summary, as RFC 4180 writes
// CSV: lines end in CR LF, and a field holding a comma, a quote or a line break is quoted, its quotes
// doubled. Tags are joined with commas, the date is ISO 8601 in UTC, the mark "true" or "false".
class CsvExportWriter : public ExportWriter
{
public:
    explicit CsvExportWriter(QIODevice &device) : m_device(device) {}

    Status<> begin() override;
    Status<> write(const Article &article) override;
    Status<> finish() override { return Done{}; }

    // A field as it stands in a row.
    static QByteArray field(const QString &text);

private:
    QIODevice &m_device;
};

} // namespace brevora
