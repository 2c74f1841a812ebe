#pragma once

#include "acquire/DocumentType.h"
#include "acquire/PdfText.h"
#include "base/Result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>

namespace brevora {

// A document a link serves in place of a web page, as it arrived.
struct DownloadedDocument
{
    QUrl finalUrl;
    QByteArray contentType;
    QByteArray body;
};

// Downloads and reads the documents that are no web pages: PDF files and plain text.
class DocumentDownload
{
public:
    static constexpr std::chrono::milliseconds transferTimeout{60000};

    DocumentDownload() = delete;

    // The most one download of the type takes: limits::documentBytes for a PDF, the page limit for text.
    static qsizetype maxBytes(DocumentType type);

    // Downloads the document at the address, following redirects, up to maxBytes. Fails for an address
    // that is no http or https URL, no answer, an error status, and a body past the limit, saying which.
    static QCoro::Task<Result<DownloadedDocument>> download(QString address, qsizetype maxBytes);

    // The text of a downloaded document of the type (a body that starts as a PDF is read as one whatever
    // its type). Plain text is decoded in the character set its Content-Type names (UTF-8 when none) and
    // titled by its first line. Any thread.
    static Result<DocumentText> read(DocumentType type, const DownloadedDocument &document);
};

} // namespace brevora
