/*
 * Turns one line of Markdown into styled text at a QTextCursor by running md4c's callback parser
 * over the line's UTF-8 bytes. MarkdownCallbacks matches md4c's C callback signatures and forwards
 * each block, span and text event to the writer passed as userdata. The block and span handlers
 * only update counters and stacks (quote depth, open lists, heading level, code block, emphasis,
 * strong, code and strikethrough counts, open links) or merge block formats. onText inserts the
 * text with the character format that currentFormat derives from that state, rebuilding it only
 * after a handler marks it stale. write resets all of this state first, so each line starts with
 * no markup open.
 */
#include "ui/reading/MarkdownLineWriter.h"

#include "ui/reading/OpenableLink.h"

#include <QFontDatabase>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLength>

#include <md4c.h>

#include <algorithm>

namespace brevora {

namespace {

// Raw HTML stays literal text; bare http(s) addresses become links. Tables need two lines and
// never occur in a single line, so they stay off.
constexpr unsigned lineFlags =
    MD_FLAG_NOHTML | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_PERMISSIVEURLAUTOLINKS;

// The system's fixed-pitch families, with the generic "monospace" appended as a last fallback; a
// function-local static, so the list is built once, on the first code run.
const QStringList &monospaceFamilies()
{
    static const QStringList families = QFontDatabase::systemFont(QFontDatabase::FixedFont).families() +
                                        QStringList{QStringLiteral("monospace")};
    return families;
}

// Takes the entity as md4c hands it, with its '&' and ';'. For example "&#65;" (size 5) reads the
// decimal digits from index 2, length 5 - 2 - 1 = 2, giving "65" and so 'A'; "&#x41;" reads hex
// digits from index 3, giving "41" and also 'A'.
QString decodeEntity(const QString &entity)
{
    // The size check makes sure index 2 exists; "&#;" falls through to the named-entity path.
    if (entity.size() > 3 && entity.at(1) == u'#') {
        const bool hex = entity.at(2) == u'x' || entity.at(2) == u'X';
        const qsizetype digitsStart = hex ? 3 : 2;
        bool ok = false;
        const uint value =
            QStringView(entity).mid(digitsStart, entity.size() - digitsStart - 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, values past the last Unicode code point and surrogate halves are not characters on
        // their own, so they become U+FFFD.
        if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return QString(QChar::ReplacementCharacter);
        }
        const auto codePoint = char32_t(value);
        return QString::fromUcs4(&codePoint, 1);
    }
    // Named entities: the parser only checks their form, so unknown names stay as written.
    const QString decoded = QTextDocumentFragment::fromHtml(entity).toPlainText();
    return decoded.isEmpty() ? entity : decoded;
}

QString attributeText(const MD_ATTRIBUTE &attribute)
{
    QString text;
    // md4c ends substr_offsets with an entry equal to size, so piece i runs from offsets[i] to
    // offsets[i + 1] and the loop stops at the last piece; an empty attribute gives an empty
    // string.
    for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET begin = attribute.substr_offsets[i];
        const QString piece =
            QString::fromUtf8(attribute.text + begin, qsizetype(attribute.substr_offsets[i + 1] - begin));
        switch (attribute.substr_types[i]) {
        case MD_TEXT_ENTITY:
            text += decodeEntity(piece);
            break;
        case MD_TEXT_NULLCHAR:
            text += QChar::ReplacementCharacter;
            break;
        default:
            text += piece;
        }
    }
    return text;
}

// The userdata pointer is always the writer, because write hands md4c "this".
MarkdownLineWriter &writerOf(void *self)
{
    return *static_cast<MarkdownLineWriter *>(self);
}

} // namespace

// Each callback returns 0, which lets md4c carry on; a nonzero return would abort md_parse. This
// struct is a friend of the writer so that it can reach the private handlers.
struct MarkdownCallbacks
{
    static int enterBlock(MD_BLOCKTYPE type, void *detail, void *self)
    {
        writerOf(self).onEnterBlock(type, detail);
        return 0;
    }
    static int leaveBlock(MD_BLOCKTYPE type, void *, void *self)
    {
        writerOf(self).onLeaveBlock(type);
        return 0;
    }
    static int enterSpan(MD_SPANTYPE type, void *detail, void *self)
    {
        writerOf(self).onEnterSpan(type, detail);
        return 0;
    }
    static int leaveSpan(MD_SPANTYPE type, void *, void *self)
    {
        writerOf(self).onLeaveSpan(type);
        return 0;
    }
    // md4c passes text as a pointer and a byte count with no terminator, so it is decoded with
    // that exact size.
    static int text(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *self)
    {
        writerOf(self).onText(type, QString::fromUtf8(text, qsizetype(size)));
        return 0;
    }
};

// Only a reference to the cursor is held, so the cursor must outlive the writer.
MarkdownLineWriter::MarkdownLineWriter(QTextCursor &cursor, const QColor &linkColor)
    : m_cursor(cursor), m_linkColor(linkColor)
{}

bool MarkdownLineWriter::write(QStringView line)
{
    // The UTF-8 copy is kept in a member so that the buffer md4c reads stays alive for the whole
    // parse.
    m_utf8 = line.toUtf8();
    // contentStart is the line's start unless insertMarker later moves it past a list marker.
    m_contentStart = m_cursor.position();
    m_lists.clear();
    m_links.clear();
    m_quoteDepth = 0;
    m_headingLevel = 0;
    m_inCodeBlock = false;
    m_strong = m_emphasis = m_code = m_strikethrough = 0;
    // Stale even before any text arrives, because m_format may still hold the previous line's
    // format.
    m_formatStale = true;

    MD_PARSER parser{};
    // md4c requires ABI version 0 here.
    parser.abi_version = 0;
    parser.flags = lineFlags;
    parser.enter_block = &MarkdownCallbacks::enterBlock;
    parser.leave_block = &MarkdownCallbacks::leaveBlock;
    parser.enter_span = &MarkdownCallbacks::enterSpan;
    parser.leave_span = &MarkdownCallbacks::leaveSpan;
    parser.text = &MarkdownCallbacks::text;
    // md_parse runs every callback before it returns. Because they all return 0, a nonzero result
    // can only come from md4c itself.
    return md_parse(m_utf8.constData(), MD_SIZE(m_utf8.size()), &parser, this) == 0;
}

void MarkdownLineWriter::onEnterBlock(int type, void *detail)
{
    switch (type) {
    case MD_BLOCK_QUOTE:
        ++m_quoteDepth;
        break;
    case MD_BLOCK_UL:
        m_lists.push_back(List{});
        break;
    case MD_BLOCK_OL: {
        const auto *ol = static_cast<const MD_BLOCK_OL_DETAIL *>(detail);
        // The list keeps its start number and delimiter; "3) item" gives start 3 and ')', so its
        // first marker is "3) ".
        m_lists.push_back(List{true, ol->start, ol->mark_delimiter});
        break;
    }
    case MD_BLOCK_LI: {
        const auto *li = static_cast<const MD_BLOCK_LI_DETAIL *>(detail);
        // A space in the brackets gives an empty box; any other mark gives a checked one.
        if (li->is_task) {
            insertMarker(li->task_mark == ' ' ? QStringLiteral("\u2610 ") : QStringLiteral("\u2611 "));
        } else if (!m_lists.empty() && m_lists.back().ordered) {
            List &list = m_lists.back();
            insertMarker(QString::number(list.nextNumber++) + QLatin1Char(list.delimiter) + QLatin1Char(' '));
        } else {
            insertMarker(QStringLiteral("\u2022 "));
        }
        break;
    }
    case MD_BLOCK_HR: {
        QTextBlockFormat rule;
        // The rule is drawn as a block property, so it adds no characters to the line.
        rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                         QTextLength(QTextLength::PercentageLength, 100));
        m_cursor.mergeBlockFormat(rule);
        break;
    }
    case MD_BLOCK_H: {
        m_headingLevel = static_cast<const MD_BLOCK_H_DETAIL *>(detail)->level;
        m_formatStale = true;
        // A heading stands apart from the text above it, the more the higher its level.
        QTextBlockFormat heading;
        heading.setHeadingLevel(int(m_headingLevel));
        // Levels 1 and 2 get 12 px above them; levels 3 to 6 get 6 px.
        heading.setTopMargin(m_headingLevel <= 2 ? 12 : 6);
        m_cursor.mergeBlockFormat(heading);
        break;
    }
    case MD_BLOCK_CODE:
        m_inCodeBlock = true;
        m_formatStale = true;
        break;
    default:
        break;
    }
    // One step for each quote level and for each list level beyond the first; for "> - - x" that
    // is 1 + (2 - 1) = 2. It is computed after every block entry, so the block ends up with the
    // deepest nesting reached. The format is merged only when the indent is positive and differs
    // from the block's.
    const int indent = m_quoteDepth + std::max(0, int(m_lists.size()) - 1);
    if (indent > 0 && m_cursor.blockFormat().indent() != indent) {
        QTextBlockFormat indented;
        indented.setIndent(indent);
        m_cursor.mergeBlockFormat(indented);
    }
}

void MarkdownLineWriter::onLeaveBlock(int type)
{
    // Block formats merged on entry (indent, heading, rule) stay on the block; leaving only undoes
    // the state that character formats depend on.
    switch (type) {
    case MD_BLOCK_QUOTE:
        --m_quoteDepth;
        break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
        m_lists.pop_back();
        break;
    case MD_BLOCK_H:
        m_headingLevel = 0;
        m_formatStale = true;
        break;
    case MD_BLOCK_CODE:
        m_inCodeBlock = false;
        m_formatStale = true;
        break;
    default:
        break;
    }
}

void MarkdownLineWriter::onEnterSpan(int type, void *detail)
{
    // Counters rather than flags, so that nested spans of the same kind keep their style until the
    // outermost one closes.
    switch (type) {
    case MD_SPAN_EM:
        ++m_emphasis;
        break;
    case MD_SPAN_STRONG:
        ++m_strong;
        break;
    case MD_SPAN_CODE:
        ++m_code;
        break;
    case MD_SPAN_DEL:
        ++m_strikethrough;
        break;
    case MD_SPAN_A: {
        // A link that is not openable pushes an empty string, which keeps the stack balanced with
        // the pop in onLeaveSpan and shows the link as plain text.
        const auto link = openableLink(attributeText(static_cast<const MD_SPAN_A_DETAIL *>(detail)->href));
        m_links.push_back(link ? link->toString(QUrl::FullyEncoded) : QString());
        break;
    }
    default: // an image shows its alternative text, which arrives as plain text
        // Other span types, images among them, change no state, so the cached format stays valid.
        return;
    }
    m_formatStale = true;
}

void MarkdownLineWriter::onLeaveSpan(int type)
{
    switch (type) {
    case MD_SPAN_EM:
        --m_emphasis;
        break;
    case MD_SPAN_STRONG:
        --m_strong;
        break;
    case MD_SPAN_CODE:
        --m_code;
        break;
    case MD_SPAN_DEL:
        --m_strikethrough;
        break;
    case MD_SPAN_A:
        m_links.pop_back();
        break;
    default:
        return;
    }
    m_formatStale = true;
}

void MarkdownLineWriter::onText(int type, QStringView text)
{
    switch (type) {
    case MD_TEXT_NULLCHAR:
        m_cursor.insertText(QString(QChar::ReplacementCharacter), currentFormat());
        return;
    case MD_TEXT_BR:
        // U+2028 breaks the line inside the same block, so a hard break keeps one block per
        // Markdown line.
        m_cursor.insertText(QString(QChar::LineSeparator), currentFormat());
        return;
    case MD_TEXT_SOFTBR:
        m_cursor.insertText(QStringLiteral(" "), currentFormat());
        return;
    case MD_TEXT_ENTITY:
        // Entities in the text go through the same decoding as entities in attributes.
        m_cursor.insertText(decodeEntity(text.toString()), currentFormat());
        return;
    default:
        break;
    }
    if (m_inCodeBlock) {
        // A code block's text ends with the line's own line feed.
        while (text.endsWith(u'\n')) {
            text.chop(1);
        }
        // Any line feeds left inside become line separators, so code text never opens a new block.
        m_cursor.insertText(text.toString().replace(u'\n', QChar::LineSeparator), currentFormat());
        return;
    }
    // Every other text type, code span text among them, is inserted as it stands.
    m_cursor.insertText(text.toString(), currentFormat());
}

void MarkdownLineWriter::insertMarker(const QString &marker)
{
    // An empty format keeps the marker free of the line's styling; moving contentStart past it
    // keeps search marks off the marker.
    m_cursor.insertText(marker, QTextCharFormat());
    m_contentStart = m_cursor.position();
}

// Returns a reference to the cached format, which stays valid until the next rebuild. Any heading
// level makes text bold; only levels 1 and 2 also get larger, by steps 2 and 1. Only the innermost
// link decides the anchor, and it gets one only when it is openable.
const QTextCharFormat &MarkdownLineWriter::currentFormat()
{
    if (!m_formatStale) {
        return m_format;
    }
    m_format = QTextCharFormat();
    if (m_strong > 0 || m_headingLevel > 0) {
        m_format.setFontWeight(QFont::Bold);
    }
    if (m_headingLevel == 1 || m_headingLevel == 2) {
        m_format.setProperty(QTextFormat::FontSizeAdjustment, m_headingLevel == 1 ? 2 : 1);
    }
    if (m_emphasis > 0) {
        m_format.setFontItalic(true);
    }
    if (m_code > 0 || m_inCodeBlock) {
        m_format.setFontFamilies(monospaceFamilies());
        m_format.setFontFixedPitch(true);
    }
    if (m_strikethrough > 0) {
        m_format.setFontStrikeOut(true);
    }
    if (!m_links.empty() && !m_links.back().isEmpty()) {
        m_format.setAnchor(true);
        m_format.setAnchorHref(m_links.back());
        m_format.setForeground(m_linkColor);
        m_format.setFontUnderline(true);
    }
    m_formatStale = false;
    return m_format;
}

} // namespace brevora
