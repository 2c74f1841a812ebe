#pragma once

#include <QString>

namespace brevora {

// The title a document is filed under when it is no web page.
class DocumentTitle
{
public:
    static constexpr qsizetype maxLength = 200;

    DocumentTitle() = delete;

    // The text's first line that holds more than white space, trimmed and cut to maxLength characters
    // (never inside a character outside the Basic Multilingual Plane); empty when there is none.
    static QString firstLine(const QString &text);

    // The title the document's metadata gives, when it gives one that reads as a title; else the first
    // line of its text. Metadata that is only white space, a file name ("report.docx") or a word
    // processor's placeholder ("Untitled") is no title.
    static QString choose(const QString &metadataTitle, const QString &text);

private:
    static QString cut(QString line);
    static bool readsAsTitle(const QString &title);
};

} // namespace brevora
