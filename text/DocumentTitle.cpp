/*
 * Picks a document's title from its metadata or, failing that, from the first line of its text
 * that is not blank, and caps it at maxLength UTF-16 units without splitting a surrogate pair.
 * readsAsTitle rejects empty metadata, bare file names and placeholder words, and both sources
 * pass through cut.
 */
#include "text/DocumentTitle.h"

#include <QRegularExpression>
#include <QStringTokenizer>

namespace brevora {

QString DocumentTitle::cut(QString line)
{
    if (line.size() <= maxLength) {
        return line;
    }
    qsizetype end = maxLength;
    // Index 199 is the last unit kept; if it is a high surrogate its low half would be lost, so
    // the whole pair goes and 199 units remain.
    if (line.at(end - 1).isHighSurrogate()) {
        --end;
    }
    // Trims a space left at the cut; the input is already simplified, so that is the only white
    // space to remove.
    return line.left(end).trimmed();
}

QString DocumentTitle::firstLine(const QString &text)
{
    // Splits on '\n' only; a '\r' or other white space is removed by simplified.
    for (const QStringView line : QStringTokenizer(text, QLatin1Char('\n'))) {
        const QString simplified = line.toString().simplified();
        if (!simplified.isEmpty()) {
            return cut(simplified);
        }
    }
    return {};
}

bool DocumentTitle::readsAsTitle(const QString &title)
{
    // A single token with no white space or path separators, ending in a listed extension, matched
    // case-insensitively; "report-final.docx" matches, "Titles of report.pdf and more" does not.
    static const QRegularExpression fileName(
        QStringLiteral("^[^\\s/\\\\]+\\.(pdf|docx?|odt|rtf|txt|tex|dvi|ps|indd|pptx?|xlsx?)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression placeholder(QStringLiteral("^(untitled|no title|title)(-?\\d+)?$"),
                                                QRegularExpression::CaseInsensitiveOption);
    return !title.isEmpty() && !fileName.match(title).hasMatch() && !placeholder.match(title).hasMatch();
}

QString DocumentTitle::choose(const QString &metadataTitle, const QString &text)
{
    const QString fromMetadata = metadataTitle.simplified();
    if (readsAsTitle(fromMetadata)) {
        return cut(fromMetadata);
    }
    return firstLine(text);
}

} // namespace brevora
