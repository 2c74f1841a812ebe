#include "exchange/NoteFileNames.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace brevora {

namespace {

const QString untitled = QStringLiteral("Untitled");

bool isRefused(char32_t c)
{
    // The zero-width joiner and non-joiner are invisible but part of emoji sequences and of words in
    // several scripts; the other format characters (direction overrides, zero-width spaces) only hide
    // or disguise what a name says.
    if (c == 0x200C || c == 0x200D) {
        return false;
    }
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return c < 0x80 && QByteArrayView("<>:\"/\\|?*").contains(char(c));
    }
}

QString trimmedEnds(QString text)
{
    const auto isLoose = [](QChar c) { return c == u' ' || c == u'.'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLoose(text.at(start))) {
        ++start;
    }
    while (end > start && isLoose(text.at(end - 1))) {
        --end;
    }
    return text.sliced(start, end - start);
}

// The longest beginning of the text, ending between two characters as a reader sees them (never inside
// a letter with its accents, an emoji sequence or a surrogate pair), that is at most this many UTF-8 bytes.
// When even the first such character is longer (a run of combining marks), the cut falls between code
// points instead.
QString cutToBytes(const QString &text, qsizetype bytes)
{
    if (text.toUtf8().size() <= bytes) {
        return text;
    }
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype keptBytes = 0;
    for (qsizetype next = boundaries.toNextBoundary(); next > 0; next = boundaries.toNextBoundary()) {
        // The finder sets a boundary inside the surrogate pair of some unassigned code points.
        if (next < text.size() && text.at(next).isLowSurrogate() && text.at(next - 1).isHighSurrogate()) {
            continue;
        }
        keptBytes += text.sliced(kept, next - kept).toUtf8().size();
        if (keptBytes > bytes) {
            break;
        }
        kept = next;
    }
    if (kept > 0) {
        return text.left(kept);
    }
    keptBytes = 0;
    while (kept < text.size()) {
        const qsizetype width = text.at(kept).isHighSurrogate() && kept + 1 < text.size() ? 2 : 1;
        keptBytes += text.sliced(kept, width).toUtf8().size();
        if (keptBytes > bytes) {
            break;
        }
        kept += width;
    }
    return text.left(kept);
}

bool isDeviceName(const QString &stem)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(stem.section(u'.', 0, 0).trimmed()).hasMatch();
}

QString key(const QString &fileName)
{
    return fileName.normalized(QString::NormalizationForm_C).toCaseFolded();
}

} // namespace

QString NoteFileNames::safeStem(const QString &title)
{
    QString stem;
    // Read as code points: a lone surrogate, which no file system name can hold, reads as U+FFFD.
    for (const char32_t c : title.normalized(QString::NormalizationForm_C).toUcs4()) {
        if (isRefused(c) || QChar::isSpace(c)) {
            stem += u' ';
        } else {
            stem += QChar::fromUcs4(c);
        }
    }
    static const QRegularExpression dotRun(QStringLiteral("\\.{2,}"));
    stem = trimmedEnds(stem.simplified().replace(dotRun, QStringLiteral("\u2026")));
    if (isDeviceName(stem)) {
        stem.prepend(u'_');
    }
    stem = trimmedEnds(cutToBytes(stem, maxBytes - extension.size()));
    return stem.isEmpty() ? untitled : stem;
}

void NoteFileNames::reserve(const QString &fileName)
{
    m_taken.insert(key(fileName));
}

QString NoteFileNames::take(const QString &title)
{
    const QString stem = safeStem(title);
    QString name = stem + extension;
    for (int repeat = 2; m_taken.contains(key(name)); ++repeat) {
        const QString suffix = QStringLiteral(" (%1)").arg(repeat);
        const QString shortened = trimmedEnds(cutToBytes(stem, maxBytes - extension.size() - suffix.size()));
        name = (shortened.isEmpty() ? untitled : shortened) + suffix + extension;
    }
    m_taken.insert(key(name));
    return name;
}

} // namespace brevora
