/*
 * Tests PDF text extraction and the plain-text download reader on PDFs built in memory by TinyPdf,
 * so each test sets the title, pages, encryption and image-only state exactly. Successful reads
 * are compared word for word. Failures are compared by their user-facing reason; errorOf returns
 * an empty string on success, so one EXPECT_EQ covers both outcomes.
 */
#include "acquire/PdfText.h"
#include "acquire/DocumentDownload.h"
#include "tests/support/TinyPdf.h"

#include <gtest/gtest.h>

using namespace brevora;
using namespace brevora::test;
using namespace Qt::StringLiterals;

namespace {

// The shared reason for PDFs whose pages yield no text, whether image-only or blank.
const QString noText = u"This PDF has no text to read (it may be a scanned image)"_s;

// Three pages under a running head and page numbers, in English and then German, with words split at line
// ends.
TinyPdf report()
{
    TinyPdf pdf;
    pdf.title = u"Owls of the Northern Forest"_s;
    // Each page lists its lines from top to bottom. The first line on every page is the same head
    // and the last is the page number, and both must vanish from the extracted text.
    pdf.pages = {
        {u"Owl Survey Quarterly"_s, u"Owls hunt at night and their hearing is extra-"_s,
         u"ordinary: they find prey by sound alone."_s, u"1"_s},
        {u"Owl Survey Quarterly"_s, u"Die Eulen jagen nachts und h\u00f6ren ihre Beute unter"_s,
         u"dem Schnee, ohne sie zu sehen. Ihre Federn d\u00e4mp-"_s, u"fen jedes Ger\u00e4usch."_s, u"2"_s},
        {u"Owl Survey Quarterly"_s, u"The (last) page \\ ends here."_s, u"3"_s},
    };
    return pdf;
}

// Empty on success, so comparing against a reason also fails when a read succeeds unexpectedly.
QString errorOf(const Result<DocumentText> &read)
{
    return read ? QString() : read.error().description;
}

} // namespace

TEST(PdfText, ReadsPagesInOrderWithoutRunningLinesAndWithSplitWordsJoined)
{
    const Result<DocumentText> read = extractPdfText(report().bytes());
    ASSERT_TRUE(read) << errorOf(read).toStdString();
    EXPECT_EQ(read.value().title, u"Owls of the Northern Forest"_s);
    // Hyphenated line ends are joined into one word on one line, while other line breaks within a
    // page stay. Pages are separated by a blank line, and the head and page numbers are gone. The
    // parentheses and backslash, which PDF strings escape, come through literally.
    EXPECT_EQ(read.value().text,
              u"Owls hunt at night and their hearing is extraordinary: they find prey by sound alone.\n\n"
              "Die Eulen jagen nachts und h\u00f6ren ihre Beute unter\n"
              "dem Schnee, ohne sie zu sehen. Ihre Federn d\u00e4mpfen jedes Ger\u00e4usch.\n\n"
              "The (last) page \\ ends here."_s);
}

TEST(PdfText, WithoutAMetadataTitleTheFirstLineIsTheTitle)
{
    TinyPdf pdf;
    // Leading spaces on the first line are trimmed in both the title and the text.
    pdf.pages = {{u"  A Short Note on Barn Owls"_s, u"They nest in barns."_s}};
    const Result<DocumentText> read = extractPdfText(pdf.bytes());
    ASSERT_TRUE(read) << errorOf(read).toStdString();
    EXPECT_EQ(read.value().title, u"A Short Note on Barn Owls"_s);
    EXPECT_EQ(read.value().text, u"A Short Note on Barn Owls\nThey nest in barns."_s);
}

TEST(PdfText, FailsWithItsReason)
{
    TinyPdf scan = report();
    scan.imageOnly = true;
    TinyPdf blank;
    blank.pages = {{}, {}};
    TinyPdf locked = report();
    locked.encrypted = true;
    const QByteArray whole = report().bytes();
    TinyPdf noPages;

    // Cutting the file in half and dropping just its last 8 bytes both lose the end-of-file
    // marker, so both give the same reason. An empty array fails the header check first.
    const std::pair<QByteArray, QString> cases[] = {
        {scan.bytes(), noText},
        {blank.bytes(), noText},
        {locked.bytes(), u"This PDF is encrypted: it cannot be read without its password"_s},
        {whole.left(whole.size() / 2),
         u"This PDF is damaged: it ends before its end-of-file marker (it may have been cut off)"_s},
        {whole.left(whole.size() - 8),
         u"This PDF is damaged: it ends before its end-of-file marker (it may have been cut off)"_s},
        {noPages.bytes(), u"This PDF is damaged: it has no pages"_s},
        {QByteArray("<html>not a pdf</html>"),
         u"This file is not a PDF: it does not start with the PDF header"_s},
        {QByteArray(), u"This file is not a PDF: it does not start with the PDF header"_s},
    };
    for (const auto &[bytes, reason] : cases) {
        EXPECT_EQ(errorOf(extractPdfText(bytes)), reason) << bytes.left(40).toStdString();
    }
    // A body Poppler cannot make sense of, though it starts and ends as a PDF should.
    EXPECT_TRUE(errorOf(extractPdfText("%PDF-1.7\n\x01\x02 garbage 0 obj <<\n%%EOF\n"))
                    .startsWith(u"This PDF is damaged: "_s));
}

TEST(PlainTextDocument, IsDecodedInItsCharacterSetAndTitledByItsFirstLine)
{
    const QUrl address(u"http://127.0.0.1/rfc.txt"_s);
    // The charset parameter decides the decoding, so the Latin-1 byte becomes ü. The title is the
    // first non-blank line, trimmed, while the text keeps its blank lines and spaces.
    const Result<DocumentText> latin1 = DocumentDownload::read(
        DocumentType::plainText, DownloadedDocument{address, "text/plain; charset=ISO-8859-1",
                                                    "\n\n  M\xfcller's Notes  \nsecond line\n"});
    ASSERT_TRUE(latin1) << errorOf(latin1).toStdString();
    EXPECT_EQ(latin1.value().title, u"M\u00fcller's Notes"_s);
    EXPECT_EQ(latin1.value().text, u"\n\n  M\u00fcller's Notes  \nsecond line\n"_s);

    // A body that is a PDF is read as one whatever the server named it.
    const Result<DocumentText> misnamed = DocumentDownload::read(
        DocumentType::plainText, DownloadedDocument{address, "text/plain", report().bytes()});
    ASSERT_TRUE(misnamed) << errorOf(misnamed).toStdString();
    EXPECT_EQ(misnamed.value().title, u"Owls of the Northern Forest"_s);

    // Whitespace-only text counts as empty, and the reason names the address.
    EXPECT_EQ(errorOf(DocumentDownload::read(DocumentType::plainText,
                                             DownloadedDocument{address, "text/plain", " \n\t"})),
              u"The text file http://127.0.0.1/rfc.txt is empty"_s);
    // 64 control bytes, all unreadable, exceed the one-tenth threshold.
    EXPECT_TRUE(
        errorOf(DocumentDownload::read(DocumentType::plainText,
                                       DownloadedDocument{address, "text/plain", QByteArray(64, '\x01')}))
            .endsWith(
                u"is not readable text: more than a tenth of it is replacement or control characters."_s));
}
