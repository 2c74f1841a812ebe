/*
 * Renders text into a QTextDocument as Markdown, one block per line, with search matches shown in
 * bold and the first match in each line given a background. render remembers the content, search
 * text, line spacing and character count it last produced. The next call compares the new content
 * with the old one and rebuilds only from the first line that differs. A full rebuild happens when
 * any setting changes, when the document was edited from outside, or when a line was dropped
 * earlier so that block numbers no longer equal line numbers.
 */
#include "reading/ReaderText.h"

#include "reading/MarkdownLineWriter.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace brevora {

namespace {

// Searches the block's rendered text from the content start on, so text the writer put before the
// content is never highlighted. Only the first case-insensitive match gets the background; the
// bold marks cover the rest.
void highlightFirstMatch(QTextDocument &document, const QTextBlock &block, int contentStart,
                         const QString &searchText)
{
    const qsizetype match =
        block.text().indexOf(searchText, contentStart - block.position(), Qt::CaseInsensitive);
    if (match < 0) {
        return;
    }
    QTextCursor range(&document);
    range.setPosition(block.position() + int(match));
    range.setPosition(block.position() + int(match + searchText.size()), QTextCursor::KeepAnchor);
    QTextCharFormat background;
    background.setBackground(ReaderText::searchHighlight);
    range.mergeCharFormat(background);
}

// Length of the shared leading run, e.g. "abc" and "abd" give 2.
qsizetype commonPrefixLength(QStringView a, QStringView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    return std::mismatch(a.begin(), a.begin() + length, b.begin()).first - a.begin();
}

} // namespace

ReaderText::ReaderText(QTextDocument &document) : m_document(document)
{
    m_document.setUndoRedoEnabled(false); // a re-render per streamed piece must not pile up undo steps
    m_document.setIndentWidth(20);        // quotes and nested list items
}

// Wraps each case-insensitive occurrence in "**" so the Markdown writer sets it in bold; an empty
// search leaves the line as it is.
QString ReaderText::markSearchMatches(QStringView line, const QString &searchText)
{
    QString marked = line.toString();
    if (!searchText.isEmpty()) {
        marked.replace(searchText, QLatin1String("**") + searchText + QLatin1String("**"),
                       Qt::CaseInsensitive);
    }
    return marked;
}

qsizetype ReaderText::firstChangedLine(QStringView content, const QString &searchText, qreal lineSpace) const
{
    // Returning 0 means a full rebuild.
    if (!m_rendered || !m_oneBlockPerLine || searchText != m_searchText || lineSpace != m_lineSpace ||
        m_document.characterCount() != m_renderedCharacters) {
        return 0; // new settings, or the document no longer holds what was rendered
    }
    const QStringView unchanged = content.first(commonPrefixLength(m_content, content));
    const qsizetype line = unchanged.count(u'\n');
    return line;
}

void ReaderText::removeLinesFrom(qsizetype line)
{
    // Needs line >= 1, because it keeps block line - 1; render calls it only then.
    const QTextBlock lastKept = m_document.findBlockByNumber(int(line - 1));
    QTextCursor cursor(&m_document);
    // The start sits before the kept block's end, so its separator and every later block are
    // removed while the kept block itself stays.
    cursor.setPosition(lastKept.position() + lastKept.length() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void ReaderText::render(QStringView content, const QString &searchText, qreal lineSpace)
{
    // The character count catches edits made to the document from outside.
    if (m_rendered && content == m_content && searchText == m_searchText && lineSpace == m_lineSpace &&
        m_document.characterCount() == m_renderedCharacters) {
        return;
    }
    const qsizetype firstLine = firstChangedLine(content, searchText, lineSpace);

    QTextBlockFormat lineFormat;
    lineFormat.setLineHeight(lineSpace, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(&m_document);
    qsizetype firstLineStart = 0;
    if (firstLine == 0) {
        m_document.clear();
        m_oneBlockPerLine = true;
        cursor = QTextCursor(&m_document);
        // insertBlock formats only later blocks, so the first block gets the line format here.
        cursor.setBlockFormat(lineFormat);
    } else {
        removeLinesFrom(firstLine);
        cursor.movePosition(QTextCursor::End);
        // Start of the first changed line in content; for the "a\nbd" example, 2.
        firstLineStart = content.first(commonPrefixLength(m_content, content)).lastIndexOf(u'\n') + 1;
    }

    cursor.beginEditBlock();
    MarkdownLineWriter writer(cursor);
    qsizetype lineIndex = firstLine;
    for (const QStringView line : content.mid(firstLineStart).tokenize(u'\n')) {
        const int lineStart = cursor.position();
        // The first document line reuses the existing first block; every later line opens a new
        // one.
        if (lineIndex++ > 0) {
            cursor.insertBlock(lineFormat, QTextCharFormat());
        }
        const bool marking = !searchText.isEmpty() && line.contains(searchText, Qt::CaseInsensitive);
        const bool written = marking ? writer.write(markSearchMatches(line, searchText)) : writer.write(line);
        // A line the writer declined is removed together with its block separator. Block numbers
        // then stop matching line numbers, so the next render must rebuild in full.
        if (!written) {
            cursor.setPosition(lineStart, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            m_oneBlockPerLine = false;
            continue;
        }
        if (!searchText.isEmpty()) {
            highlightFirstMatch(m_document, cursor.block(), writer.contentStart(), searchText);
        }
    }
    cursor.endEditBlock();

    m_content = content.toString();
    m_searchText = searchText;
    m_lineSpace = lineSpace;
    // Recorded after the edits so that render and firstChangedLine can tell whether the document
    // still holds this output.
    m_renderedCharacters = m_document.characterCount();
    m_rendered = true;
}

} // namespace brevora
