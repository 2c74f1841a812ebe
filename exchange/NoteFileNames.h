#pragma once

#include <QSet>
#include <QString>

namespace brevora {

// File names for the notes of a Markdown export, made from their titles and safe on every file system:
// no path separators or characters Windows refuses (< > : " / \ | ? *), no control or invisible format
// characters, no "..", no dot or space at either end, no device name (CON, NUL, COM1...), at most 100
// bytes of UTF-8 cut between characters, in composed form (NFC), and unique in the folder even where case
// and composition do not tell names apart. Repeats get " (2)", " (3)" and so on.
class NoteFileNames
{
public:
    static constexpr qsizetype maxBytes = 100;
    static inline const QString extension = QStringLiteral(".md");

    // Marks a name as taken, such as a file already in the folder.
    void reserve(const QString &fileName);
    // A name for a note with this title, ending in ".md", that no name before it took.
    QString take(const QString &title);

    // The title made safe, before it is made unique and given its extension; "Untitled" when nothing is
    // left of it.
    static QString safeStem(const QString &title);

private:
    QSet<QString> m_taken; // in composed form, case folded
};

} // namespace brevora
