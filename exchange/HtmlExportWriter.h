#pragma once

#include "exchange/ExportWriter.h"

namespace brevora {

// The browser bookmark file (<!DOCTYPE NETSCAPE-Bookmark-file-1>) every bookmark manager reads: one
// <DT><A> per article with its address, ADD_DATE in seconds since 1970 and TAGS joined with commas, its
// title as the text, all of it HTML-escaped.
class HtmlExportWriter : public ExportWriter
{
public:
    explicit HtmlExportWriter(QIODevice &device) : m_device(device) {}

    Status<> begin() override;
    Status<> write(const Article &article) override;
    Status<> finish() override;

    // Text as it stands in an attribute value or between tags: one line, the characters of markup escaped.
    static QString escaped(const QString &text);

private:
    QIODevice &m_device;
};

} // namespace brevora
