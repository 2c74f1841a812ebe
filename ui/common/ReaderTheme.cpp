/*
 * Maps reader theme names to the enum and each theme to its colour set. names and titles are
 * parallel lists, built once on first use, whose positions follow the enum's order, so fromName
 * can turn a list index straight into a ReaderTheme. colors resolves the system theme through
 * darkWindow; all themes share the yellow search mark.
 */
#include "ui/common/ReaderTheme.h"

#include <QCoreApplication>

namespace brevora::readerTheme {

namespace {

// The search mark is yellow in every theme; its text is dark so it reads on the yellow.
const QColor markYellow(Qt::yellow);
const QColor markInk(0x1f, 0x1f, 0x1f);

// The user's colour serves both as the text and as the selected text on the light blue selection.
ReaderColors light(const QColor &userText)
{
    return {.background = QColor(Qt::white),
            .text = userText,
            .link = QColor(0x1a, 0x5f, 0xb4),
            .selection = QColor(0xb3, 0xd7, 0xff),
            .selectedText = userText,
            .markBackground = markYellow,
            .markText = markInk};
}

ReaderColors sepia()
{
    const QColor ink(0x5b, 0x46, 0x36);
    return {.background = QColor(0xf4, 0xec, 0xd8),
            .text = ink,
            .link = QColor(0x1a, 0x5a, 0xa8),
            .selection = QColor(0xd9, 0xc6, 0x9e),
            .selectedText = ink,
            .markBackground = markYellow,
            .markText = markInk};
}

ReaderColors dark()
{
    return {.background = QColor(0x24, 0x24, 0x24),
            .text = QColor(0xde, 0xdd, 0xda),
            .link = QColor(0x78, 0xae, 0xed),
            .selection = QColor(0x1c, 0x4f, 0x8a),
            .selectedText = QColor(Qt::white),
            .markBackground = markYellow,
            .markText = markInk};
}

} // namespace

const QStringList &names()
{
    static const QStringList list{QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("sepia"),
                                  QStringLiteral("dark")};
    return list;
}

const QStringList &titles()
{
    // The titles are translated once, at the first call, and that list is kept afterwards.
    static const QStringList list{QCoreApplication::translate("ReaderTheme", "Follow the system"),
                                  QCoreApplication::translate("ReaderTheme", "Light"),
                                  QCoreApplication::translate("ReaderTheme", "Sepia"),
                                  QCoreApplication::translate("ReaderTheme", "Dark")};
    return list;
}

ReaderTheme fromName(QStringView name)
{
    const qsizetype index = names().indexOf(name);
    // Example: "sepia" is at index 2 and gives Sepia. "Sepia" is not found, because indexOf
    // matches case, so it gives -1 and falls back to System.
    return index < 0 ? ReaderTheme::System : ReaderTheme(index);
}

ReaderColors colors(ReaderTheme theme, bool darkWindow, const QColor &userText)
{
    switch (theme) {
    case ReaderTheme::System:
        return darkWindow ? dark() : light(userText);
    case ReaderTheme::Light:
        return light(userText);
    case ReaderTheme::Sepia:
        return sepia();
    case ReaderTheme::Dark:
        return dark();
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer.
    return light(userText);
}

} // namespace brevora::readerTheme
