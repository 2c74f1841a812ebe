#include "acquire/PdfText.h"

#include "acquire/DocumentType.h"
#include "text/DocumentLines.h"
#include "text/DocumentTitle.h"

#include <poppler-qt6.h>

#include <mutex>

namespace brevora {

namespace {

// A PDF ends with "%%EOF"; readers accept up to this much after it.
constexpr qsizetype endMarkerWindow = 1024;

// Poppler reports every structural problem it works around on stderr; the read says what matters.
void keepPopplerQuiet()
{
    static std::once_flag once;
    std::call_once(once,
                   [] { Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, {}); });
}

// The page's words as lines, in Poppler's reading order: a word with no next word ends its line.
QStringList pageLines(const Poppler::Page &page)
{
    QStringList lines;
    QString line;
    for (const std::unique_ptr<Poppler::TextBox> &word : page.textList()) {
        line += word->text();
        if (word->nextWord() == nullptr) {
            lines.append(line);
            line.clear();
        } else if (word->hasSpaceAfter()) {
            line += QLatin1Char(' ');
        }
    }
    if (!line.isEmpty()) {
        lines.append(line);
    }
    return lines;
}

Error damaged(const QString &why)
{
    return Error{QStringLiteral("This PDF is damaged: ") + why};
}

} // namespace

Result<DocumentText> extractPdfText(const QByteArray &bytes)
{
    if (!startsAsPdf(bytes)) {
        return Error{QStringLiteral("This file is not a PDF: it does not start with the PDF header")};
    }
    if (!bytes.right(endMarkerWindow).contains("%%EOF")) {
        return damaged(QStringLiteral("it ends before its end-of-file marker (it may have been cut off)"));
    }
    keepPopplerQuiet();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document) {
        return damaged(QStringLiteral("Poppler could not read its structure"));
    }
    if (document->isLocked()) {
        return Error{QStringLiteral("This PDF is encrypted: it cannot be read without its password")};
    }
    const int pageCount = document->numPages();
    if (pageCount <= 0) {
        return damaged(QStringLiteral("it has no pages"));
    }
    QList<QStringList> pages;
    pages.reserve(pageCount);
    for (int index = 0; index < pageCount; ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        pages.append(page ? pageLines(*page) : QStringList());
    }
    QStringList pageTexts;
    for (const QStringList &lines : DocumentLines::withoutRunningHeadsAndFeet(std::move(pages))) {
        const QString text = DocumentLines::joinLines(lines);
        if (!text.isEmpty()) {
            pageTexts.append(text);
        }
    }
    if (pageTexts.isEmpty()) {
        return Error{QStringLiteral("This PDF has no text to read (it may be a scanned image)")};
    }
    const QString text = pageTexts.join(QStringLiteral("\n\n"));
    return DocumentText{DocumentTitle::choose(document->info(QStringLiteral("Title")), text), text};
}

} // namespace brevora
