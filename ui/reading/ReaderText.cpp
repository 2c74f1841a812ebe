/*
 * Renders Markdown content into a QTextDocument, one block per line, and re-renders only from the
 * first changed line when the settings and the document are as the last render left them. render
 * compares the new input with the stored content, search text, line spacing and document character
 * count. firstChangedLine picks the line to restart from, and removeLinesFrom cuts the document
 * back to the end of the line before it. The loop then writes each remaining line through
 * MarkdownLineWriter, enlarges a title line and marks search matches. m_matches is trimmed to the
 * kept text and refilled as lines are written, so it stays in document order.
 */
#include "ui/reading/ReaderText.h"

#include "ui/reading/MarkdownLineWriter.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace brevora {

namespace {

// The number of leading characters the two views share; "abc" and "abx" give 2.
qsizetype commonPrefixLength(QStringView a, QStringView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    return std::mismatch(a.begin(), a.begin() + length, b.begin()).first - a.begin();
}

} // namespace

ReaderText::ReaderText(QTextDocument &document)
    : m_document(document), m_colors(readerTheme::colors(ReaderTheme::Light, false, QColor(0x37, 0x41, 0x51)))
{
    m_document.setUndoRedoEnabled(false); // a re-render per streamed piece must not pile up undo steps
    m_document.setIndentWidth(20);        // quotes and nested list items
}

bool ReaderText::isTitleLine(QStringView line)
{
    const QStringView marker = u"**";
    // "**T**" qualifies because its size 5 exceeds 4 and the inner "T" holds no "**". "****" is
    // too short, and "**a** and **b**" fails because its inside contains "**".
    return line.size() > 2 * marker.size() && line.startsWith(marker) && line.endsWith(marker) &&
           !line.sliced(marker.size(), line.size() - 2 * marker.size()).contains(marker);
}

// Marks the search text where the line shows it, after the Markdown has been read: every match bold, the
// first one on a yellow background too. Only formats change; the text stays as written.
void ReaderText::markMatches(QTextCursor &cursor, const QTextBlock &block, int contentStart)
{
    // Built once and shared by every call; only the first match's format depends on the colours.
    static const QTextCharFormat strong = [] {
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        return format;
    }();
    QTextCharFormat firstMatch = strong;
    firstMatch.setBackground(m_colors.markBackground);
    firstMatch.setForeground(m_colors.markText);
    const QString text = block.text();
    const qsizetype length = m_searchText.size();
    bool first = true;
    // The search starts at the line's own text, past any list marker, and ignores case. Each next
    // search starts after the previous match, so matches never overlap: "aa" in "aaaa" gives 0 and
    // 2.
    for (qsizetype match = text.indexOf(m_searchText, contentStart - block.position(), Qt::CaseInsensitive);
         match >= 0; match = text.indexOf(m_searchText, match + length, Qt::CaseInsensitive)) {
        // Stored in document positions, which are the block's position plus the offset within its
        // text.
        const Match place{block.position() + int(match), block.position() + int(match + length)};
        cursor.setPosition(place.start);
        cursor.setPosition(place.end, QTextCursor::KeepAnchor);
        // first is reset for each block, so every line's first match gets the background.
        cursor.mergeCharFormat(first ? firstMatch : strong);
        m_matches.push_back(place);
        first = false;
    }
}

qsizetype ReaderText::firstChangedLine(QStringView content, const QString &searchText, qreal lineSpace) const
{
    // Matching line indices and block numbers is only possible while each line is exactly one
    // block.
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
    // Requires line ≥ 1. Starting just before the kept block's separator (position + length - 1)
    // also removes that separator; for a first block "abc" at 0 with length 4, the cut starts at
    // 3. The next line then opens its own block again.
    const QTextBlock lastKept = m_document.findBlockByNumber(int(line - 1));
    QTextCursor cursor(&m_document);
    cursor.setPosition(lastKept.position() + lastKept.length() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void ReaderText::setColors(const ReaderColors &colors)
{
    // Equal colours leave m_rendered alone, so the next render can still keep unchanged lines.
    if (colors != m_colors) {
        m_colors = colors;
        m_rendered = false; // every line is written again in the new colours
    }
}

void ReaderText::render(QStringView content, const QString &searchText, qreal lineSpace)
{
    // The character count check forces a render when something else has edited the document.
    if (m_rendered && content == m_content && searchText == m_searchText && lineSpace == m_lineSpace &&
        m_document.characterCount() == m_renderedCharacters) {
        return;
    }
    const qsizetype firstLine = firstChangedLine(content, searchText, lineSpace);

    QTextBlockFormat lineFormat;
    lineFormat.setLineHeight(lineSpace, QTextBlockFormat::LineDistanceHeight);
    QTextCursor cursor(&m_document);
    qsizetype firstLineStart = 0;
    // Stored only after firstChangedLine, which compares against the previous search text.
    m_searchText = searchText;
    if (firstLine == 0) {
        m_matches.clear();
        m_document.clear();
        m_oneBlockPerLine = true;
        // The cursor is made anew on the cleared document, and the first block gets the line
        // format here; later blocks get it from insertBlock.
        cursor = QTextCursor(&m_document);
        cursor.setBlockFormat(lineFormat);
    } else {
        removeLinesFrom(firstLine);
        cursor.movePosition(QTextCursor::End);
        const int kept = cursor.position();
        // Matches reaching past the kept text belong to lines that are written and marked again
        // below.
        std::erase_if(m_matches, [kept](const Match &match) { return match.end > kept; });
        // The offset just after the shared prefix's last line feed, where the first changed line
        // starts; for the prefix "a\nb\nc" that is 3 + 1 = 4.
        firstLineStart = content.first(commonPrefixLength(m_content, content)).lastIndexOf(u'\n') + 1;
    }

    cursor.beginEditBlock();
    MarkdownLineWriter writer(cursor, m_colors.link);
    // A second cursor formats the title and matches, so the writing cursor stays at the end of the
    // text.
    QTextCursor marker(&m_document);
    qsizetype lineIndex = firstLine;
    for (const QStringView line : content.mid(firstLineStart).tokenize(u'\n')) {
        const int lineStart = cursor.position();
        // Every line but the document's first opens a block. Because lineIndex starts at
        // firstLine, a line written after kept ones also gets one.
        if (lineIndex++ > 0) {
            cursor.insertBlock(lineFormat, QTextCharFormat());
        }
        if (!writer.write(line)) {
            // The selection reaches back to lineStart, so the block separator inserted for this
            // line is removed as well. Clearing m_oneBlockPerLine makes the next render start from
            // scratch.
            cursor.setPosition(lineStart, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            m_oneBlockPerLine = false;
            continue;
        }
        // lineIndex has already been incremented, so 1 means the first line of the content.
        if (lineIndex == 1 && isTitleLine(line)) {
            QTextCharFormat title;
            title.setProperty(QTextFormat::FontSizeAdjustment, titleSizeAdjustment);
            marker.setPosition(cursor.block().position());
            marker.setPosition(cursor.position(), QTextCursor::KeepAnchor);
            marker.mergeCharFormat(title);
        }
        if (!searchText.isEmpty()) {
            markMatches(marker, cursor.block(), writer.contentStart());
        }
    }
    cursor.endEditBlock();

    m_content = content.toString();
    m_lineSpace = lineSpace;
    // Remembered so that later renders can tell whether the document still holds this output.
    m_renderedCharacters = m_document.characterCount();
    m_rendered = true;
}

} // namespace brevora
