#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>

#include <vector>

class QTextCursor;

namespace brevora {

// Writes one line of Markdown as styled text into the cursor's current block. Block markers at
// the start of the line (headings, quotes, list items, code) style that one block; inline markup
// (strong, emphasis, code, strikethrough, links) styles its runs.
//
// The text is untrusted: raw HTML stays literal text, images show their alternative text and are
// never loaded, and only http and https links become anchors (any other link is plain text).
class MarkdownLineWriter
{
public:
    MarkdownLineWriter(QTextCursor &cursor, const QColor &linkColor);

    // False when the parser rejects the line; the caller then removes what was written of it.
    bool write(QStringView line);

    // Where the line's own text begins in the document, after any list marker the writer added.
    int contentStart() const { return m_contentStart; }

private:
    struct List
    {
        bool ordered = false;
        unsigned nextNumber = 1;
        char delimiter = '.';
    };

    friend struct MarkdownCallbacks;

    void onEnterBlock(int type, void *detail);
    void onLeaveBlock(int type);
    void onEnterSpan(int type, void *detail);
    void onLeaveSpan(int type);
    void onText(int type, QStringView text);
    void insertMarker(const QString &marker);
    const QTextCharFormat &currentFormat();

    QTextCursor &m_cursor;
    QColor m_linkColor;
    QByteArray m_utf8;
    int m_contentStart = 0;

    std::vector<List> m_lists;
    int m_quoteDepth = 0;
    unsigned m_headingLevel = 0;
    bool m_inCodeBlock = false;
    int m_strong = 0;
    int m_emphasis = 0;
    int m_code = 0;
    int m_strikethrough = 0;
    std::vector<QString> m_links; // innermost last; empty string: a link that is not opened
    QTextCharFormat m_format;
    bool m_formatStale = true;
};

} // namespace brevora
