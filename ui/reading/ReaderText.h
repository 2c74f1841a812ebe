#pragma once

#include "ui/common/ReaderTheme.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <vector>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace brevora {

// The reader's styled text in a document: a Markdown summary shown line by line, with the search
// text in bold wherever the shown text holds it and the first occurrence in each line on a yellow
// background.
//
// Each line is parsed on its own, so inline markup works within a line while constructs spanning
// lines do not join up; empty lines stay; a line the parser rejects is left out with its line break.
//
// A first line that is bold as a whole is the article's title, set larger than any heading.
//
// A summary streams in piece by piece and each piece re-renders the text, so lines that did not
// change since the last render are kept as they are (the view then lays out only the changed lines).
class ReaderText
{
public:
    static inline const QColor searchHighlight = QColor(Qt::yellow);
    // The title's size step over the body (the steps of QTextFormat::FontSizeAdjustment: 3 is twice the
    // size).
    static constexpr int titleSizeAdjustment = 3;

    // Where the search text is shown, in document positions, in reading order.
    struct Match
    {
        int start = 0;
        int end = 0;
        friend bool operator==(const Match &, const Match &) = default;
    };

    static bool isTitleLine(QStringView line);

    // Renders into document, which only this object changes from now on.
    explicit ReaderText(QTextDocument &document);

    // Shows content; lineSpace is the extra space between lines, in pixels.
    void render(QStringView content, const QString &searchText, qreal lineSpace);

    // The colours of links and search marks from the next render on (the light theme's until set).
    void setColors(const ReaderColors &colors);

    // Every place the last render marked, the first match of a line and the others alike.
    const std::vector<Match> &matches() const { return m_matches; }

private:
    // Index of the first line of content that differs from the last render; 0 when everything
    // has to be rendered again.
    qsizetype firstChangedLine(QStringView content, const QString &searchText, qreal lineSpace) const;
    void removeLinesFrom(qsizetype line);
    void markMatches(QTextCursor &cursor, const QTextBlock &block, int contentStart);

    QTextDocument &m_document;
    QString m_content;
    QString m_searchText;
    qreal m_lineSpace = 0;
    ReaderColors m_colors;
    std::vector<Match> m_matches;
    int m_renderedCharacters = 0;
    bool m_rendered = false;
    bool m_oneBlockPerLine = false; // false after a line was left out
};

} // namespace brevora
