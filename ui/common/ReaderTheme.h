#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace brevora {

// The colours the reader draws with: its page, its text, links, the selection and the search marks.
struct ReaderColors
{
    QColor background;
    QColor text;
    QColor link;
    QColor selection;
    QColor selectedText;
    QColor markBackground;
    QColor markText;

    bool operator==(const ReaderColors &) const = default;
};

// The reader's page: the system's light or dark appearance, or one chosen regardless of it. Every
// theme keeps text, links, selection and marks readable on its page (at least 4.5:1).
enum class ReaderTheme
{
    System,
    Light,
    Sepia,
    Dark
};

namespace readerTheme {

// The names the settings store, in the order the settings window offers them.
const QStringList &names();
// The names as the settings window shows them.
const QStringList &titles();
// The theme a stored name stands for; the system's for an unknown name.
ReaderTheme fromName(QStringView name);

// The colours of a theme. The system theme is the dark one in a dark window and the light one
// otherwise; the light theme writes in the user's text colour.
ReaderColors colors(ReaderTheme theme, bool darkWindow, const QColor &userText);

} // namespace readerTheme

} // namespace brevora
