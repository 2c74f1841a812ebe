/*
 * Tests that a content type alone, or a downloaded file's content type together with its address,
 * decides whether a response is read as a PDF, plain text or a web page.
 */
#include "acquire/DocumentType.h"

#include <gtest/gtest.h>

using namespace brevora;
using namespace Qt::StringLiterals;

TEST(DocumentTypes, ContentTypeDecidesWhatIsADocument)
{
    // Matching ignores case, leading and trailing spaces and anything after ';', but the whole
    // type must match: "text/plainish" and "application/pdf-like" fall back to a web page, as do
    // empty and bare ';' values.
    const std::pair<const char *, DocumentType> cases[] = {
        {"application/pdf", DocumentType::pdf},
        {"Application/PDF; qs=0.9", DocumentType::pdf},
        {"  application/x-pdf ", DocumentType::pdf},
        {"text/pdf", DocumentType::pdf},
        {"text/plain", DocumentType::plainText},
        {"text/plain; charset=ISO-8859-1", DocumentType::plainText},
        {"TEXT/PLAIN;charset=utf-8", DocumentType::plainText},
        {"text/html; charset=utf-8", DocumentType::webPage},
        {"application/xhtml+xml", DocumentType::webPage},
        {"text/plainish", DocumentType::webPage},
        {"application/pdf-like", DocumentType::webPage},
        {"application/octet-stream", DocumentType::webPage},
        {"", DocumentType::webPage},
        {";", DocumentType::webPage},
    };
    for (const auto &[contentType, type] : cases) {
        EXPECT_EQ(documentTypeOf(contentType), type) << contentType;
    }
}

// A PDF or text content type wins over the path. Only an empty or octet-stream type falls back to
// the path's extension, matched whatever its case, and a zip type is not read even for a ".PDF"
// path.
TEST(DocumentTypes, AnEngineDownloadIsReadWhenItIsAPdfOrText)
{
    const QUrl pdfPath(u"http://127.0.0.1/paper.PDF"_s);
    const QUrl otherPath(u"http://127.0.0.1/archive.zip"_s);
    EXPECT_EQ(downloadedDocumentType("application/pdf", otherPath), DocumentType::pdf);
    EXPECT_EQ(downloadedDocumentType("text/plain", otherPath), DocumentType::plainText);
    EXPECT_EQ(downloadedDocumentType("application/octet-stream", pdfPath), DocumentType::pdf);
    EXPECT_EQ(downloadedDocumentType("", pdfPath), DocumentType::pdf);
    EXPECT_EQ(downloadedDocumentType("application/octet-stream", otherPath), std::nullopt);
    EXPECT_EQ(downloadedDocumentType("application/zip", pdfPath), std::nullopt);
}
