#include "text/DocumentLines.h"

#include <QRegularExpression>

namespace brevora {

namespace {

constexpr QChar softHyphen(0x00AD);
constexpr int maxRunningLines = 2;
constexpr qsizetype minPagesForRunningLines = 3;

bool isLineEndHyphen(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2010);
}

// Whether the break after `line` splits a word that continues at the start of `next`.
bool splitsWord(const QString &line, const QString &next)
{
    if (line.endsWith(softHyphen)) {
        return true;
    }
    if (line.size() < 2 || !isLineEndHyphen(line.back()) || next.isEmpty()) {
        return false;
    }
    return line.at(line.size() - 2).isLetter() && next.front().isLower();
}

QStringList withoutBlankLines(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty()) {
            kept.append(line);
        }
    }
    return kept;
}

// The comparable line `index` places from the start, or from the end, of a page.
QString comparableLineAt(const QStringList &page, qsizetype index, bool fromEnd)
{
    return DocumentLines::comparableLine(page.at(fromEnd ? page.size() - 1 - index : index));
}

// Whether that line reads the same on every page while each page keeps a line besides the `taken` ones.
bool repeatsOnEveryPage(const QList<QStringList> &pages, qsizetype index, bool fromEnd, qsizetype taken)
{
    QString shared;
    for (const QStringList &page : pages) {
        if (page.isEmpty()) {
            continue; // a page without text (a figure, a blank page) neither has nor breaks the pattern
        }
        if (page.size() <= taken + 1) {
            return false;
        }
        const QString line = comparableLineAt(page, index, fromEnd);
        if (!shared.isEmpty() && line != shared) {
            return false;
        }
        shared = line;
    }
    return !shared.isEmpty();
}

} // namespace

QString DocumentLines::joinLines(const QStringList &lines)
{
    QString text;
    bool runsOn = false;
    const QStringList kept = withoutBlankLines(lines);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        QString line = kept.at(i).trimmed();
        if (!text.isEmpty() && !runsOn) {
            text += QLatin1Char('\n');
        }
        const QString next = i + 1 < kept.size() ? kept.at(i + 1).trimmed() : QString();
        runsOn = splitsWord(line, next);
        if (runsOn) {
            line.chop(1);
        }
        text += line;
    }
    return text;
}

QString DocumentLines::comparableLine(const QString &line)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    return line.simplified().replace(digits, QStringLiteral("#"));
}

QList<QStringList> DocumentLines::withoutRunningHeadsAndFeet(QList<QStringList> pages)
{
    qsizetype pagesWithText = 0;
    for (QStringList &page : pages) {
        page = withoutBlankLines(page);
        pagesWithText += page.isEmpty() ? 0 : 1;
    }
    if (pagesWithText < minPagesForRunningLines) {
        return pages;
    }
    qsizetype heads = 0;
    qsizetype feet = 0;
    while (heads < maxRunningLines && repeatsOnEveryPage(pages, heads, false, heads + feet)) {
        ++heads;
    }
    while (feet < maxRunningLines && repeatsOnEveryPage(pages, feet, true, heads + feet)) {
        ++feet;
    }
    for (QStringList &page : pages) {
        if (!page.isEmpty()) {
            page = page.mid(heads, page.size() - heads - feet);
        }
    }
    return pages;
}

} // namespace brevora
