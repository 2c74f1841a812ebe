#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace brevora {

// The rules that turn the lines of a laid-out document (a PDF's pages) back into running text.
class DocumentLines
{
public:
    DocumentLines() = delete;

    // The lines as one text, a line break between lines, except where a word was split across a line
    // end: a line ending in a soft hyphen, or in a hyphen after a letter with the next line starting with
    // a lower-case letter, runs on into the next line without the hyphen ("exam-" "ple" gives "example").
    // A hyphen before an upper-case letter or a digit belongs to a compound and stays ("Nord-" "Amerika"
    // gives "Nord-Amerika"). Lines are trimmed and empty lines dropped.
    static QString joinLines(const QStringList &lines);

    // The pages without the running headers and footers: the first (or last) lines that read the same on
    // every page, digits aside so that page numbers match ("Page 3 of 9", a bare "12"). Needs at least
    // three pages with text to tell a header from a repeated first line; takes off at most two lines at
    // either end and never a page's last line. Blank lines do not count as lines.
    static QList<QStringList> withoutRunningHeadsAndFeet(QList<QStringList> pages);

    // A line as it compares against the same line of other pages: trimmed, white space runs as one
    // space, every run of digits as "#".
    static QString comparableLine(const QString &line);
};

} // namespace brevora
