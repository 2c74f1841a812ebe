#pragma once

#include <QByteArrayView>
#include <QUrl>

#include <optional>

namespace brevora {

// What a link serves, as far as reading it goes: a web page for the engine, or a document read here.
enum class DocumentType
{
    webPage,   // HTML, or anything the engine is left to make sense of
    pdf,       // a PDF document
    plainText, // text without markup (a README, an RFC)
};

// The type a Content-Type header names, parameters and letter case aside. Only the types that name a
// PDF or plain text are documents; any other type, or none, is the engine's to load.
DocumentType documentTypeOf(QByteArrayView contentType);

// The type of what the engine started to download instead of showing: its MIME type, else a generic
// binary type at an address whose path ends in ".pdf" is taken for a PDF; none when it is neither a
// PDF nor plain text.
std::optional<DocumentType> downloadedDocumentType(QByteArrayView mimeType, const QUrl &url);

// Whether the bytes start as a PDF file does ("%PDF-").
bool startsAsPdf(QByteArrayView bytes);

} // namespace brevora
