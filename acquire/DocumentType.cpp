/*
 * Classifies what a link serves from its Content-Type or MIME type. mediaType strips parameters,
 * spaces and case, so "Application/PDF; charset=x" becomes "application/pdf". documentTypeOf
 * matches that against the PDF names and text/plain. downloadedDocumentType adds the rule that a
 * generic binary type at a ".pdf" path is a PDF.
 */
#include "acquire/DocumentType.h"

#include <QByteArray>

namespace brevora {

namespace {

QByteArray mediaType(QByteArrayView contentType)
{
    // With no ';' the whole value is the media type.
    const qsizetype parameters = contentType.indexOf(';');
    return contentType.first(parameters < 0 ? contentType.size() : parameters)
        .toByteArray()
        .trimmed()
        .toLower();
}

bool isGenericBinary(const QByteArray &type)
{
    // An empty type counts as generic, so a download with no MIME type at a .pdf path is read as a
    // PDF.
    return type.isEmpty() || type == "application/octet-stream" || type == "binary/octet-stream" ||
           type == "application/download" || type == "application/force-download";
}

} // namespace

DocumentType documentTypeOf(QByteArrayView contentType)
{
    static const QByteArrayView pdfTypes[] = {
        "application/pdf",      "application/x-pdf", "application/acrobat",
        "applications/vnd.pdf", "text/pdf",          "text/x-pdf"};
    const QByteArray type = mediaType(contentType);
    for (const QByteArrayView pdfType : pdfTypes) {
        if (type == pdfType) {
            return DocumentType::pdf;
        }
    }
    if (type == "text/plain") {
        return DocumentType::plainText;
    }
    return DocumentType::webPage;
}

std::optional<DocumentType> downloadedDocumentType(QByteArrayView mimeType, const QUrl &url)
{
    const DocumentType named = documentTypeOf(mimeType);
    if (named != DocumentType::webPage) {
        return named;
    }
    // For example, application/octet-stream at /paper.PDF gives pdf; at /paper it gives none.
    if (isGenericBinary(mediaType(mimeType)) &&
        url.path().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        return DocumentType::pdf;
    }
    return std::nullopt;
}

bool startsAsPdf(QByteArrayView bytes)
{
    return bytes.startsWith("%PDF-");
}

} // namespace brevora
