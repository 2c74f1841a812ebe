#pragma once

#include "ui/common/ReaderTheme.h"

#include <QColor>
#include <QString>
#include <QStringView>

class QTextDocument;

namespace brevora {

// The reader's styled text in a document: a Markdown summary shown line by line, with the search
// text in bold wherever the shown text holds it and the first occurrence in each line on a yellow
// background.
//
// Each line is parsed on its own, so inline markup works within a line while constructs spanning
// lines do not join up; empty lines stay; a line the parser rejects is left out with its line break.
//
// A summary streams in piece by piece and each piece re-renders the text, so lines that did not
// change since the last render are kept as they are (the view then lays out only the changed lines).
class ReaderText
{
public:
    static inline const QColor searchHighlight = QColor(Qt::yellow);

    // Renders into document, which only this object changes from now on.
    explicit ReaderText(QTextDocument &document);

    // Shows content; lineSpace is the extra space between lines, in pixels.
    void render(QStringView content, const QString &searchText, qreal lineSpace);

    // The colours of links and search marks from the next render on (the light theme's until set).
    void setColors(const ReaderColors &colors);

private:
    // Index of the first line of content that differs from the last render; 0 when everything
    // has to be rendered again.
    qsizetype firstChangedLine(QStringView content, const QString &searchText, qreal lineSpace) const;
    void removeLinesFrom(qsizetype line);

    QTextDocument &m_document;
    QString m_content;
    QString m_searchText;
    qreal m_lineSpace = 0;
    ReaderColors m_colors;
    int m_renderedCharacters = 0;
    bool m_rendered = false;
    bool m_oneBlockPerLine = false; // false after a line was left out
};

} // namespace brevora
