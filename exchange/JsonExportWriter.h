#pragma once

#include "exchange/ExportWriter.h"

namespace brevora {

// Brevora's own export (see LibraryJsonFormat.h): every field of every article, one article per line in
// its keyed encoding with the keys in order, so the same articles always give the same bytes.
class JsonExportWriter : public ExportWriter
{
public:
    explicit JsonExportWriter(QIODevice &device) : m_device(device) {}

    Status<> begin() override;
    Status<> write(const Article &article) override;
    Status<> finish() override;

private:
    QIODevice &m_device;
    bool m_first = true;
};

} // namespace brevora
