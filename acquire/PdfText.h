#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace brevora {

// What a document read gives: the title it is filed under and its text.
struct DocumentText
{
    QString title;
    QString text;

    friend bool operator==(const DocumentText &, const DocumentText &) = default;
};

// The text of a PDF file with Poppler, page by page in reading order, running headers and footers left
// out and words split at line ends joined (DocumentLines); the title from the metadata, else the first
// line (DocumentTitle). Fails, saying why, for bytes that are no PDF, a PDF cut off before its end, one
// Poppler cannot open, one locked by a password, and one without any text (a scan). Any thread; the
// bytes are untrusted.
Result<DocumentText> extractPdfText(const QByteArray &bytes);

} // namespace brevora
