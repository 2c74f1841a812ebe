/*
 * Normalises imported text. importText turns a file's bytes into UTF-8 according to its byte order
 * mark. cleanTitle and cleanTags both pass their text through oneLine, which maps every white
 * space character to a space, drops control and format characters, then collapses runs of spaces
 * and trims the ends.
 */
#include "exchange/ImportText.h"

#include <QSet>
#include <QStringDecoder>

namespace brevora {

namespace {

QString oneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace()) {
            line.append(u' ');
        } else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) {
            line.append(c);
        }
    }
    // simplified collapses the spaces inserted above, so "a", a tab, a newline, "b" and a trailing
    // space give "a b".
    return line.simplified();
}

} // namespace

QByteArray importText(QByteArrayView bytes)
{
    // Only the three mark bytes are cut off; the rest is passed on as it is.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return bytes.sliced(3).toByteArray();
    }
    const bool littleEndian = bytes.startsWith("\xFF\xFE");
    if (littleEndian || bytes.startsWith("\xFE\xFF")) {
        // The two mark bytes are sliced off before decoding, so the decoder never sees the mark.
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return QString(decoder(bytes.sliced(2))).toUtf8();
    }
    return bytes.toByteArray();
}

QString cleanTitle(const QString &title, const QString &address)
{
    QString line = oneLine(title);
    // The comparison is made after cleaning, so a title that differs from the address only by
    // surrounding spaces is also dropped.
    return line == address ? QString() : line;
}

QStringList cleanTags(const QStringList &tags)
{
    QStringList kept;
    QSet<QString> seen;
    for (const QString &tag : tags) {
        for (const QString &piece : tag.split(u',')) {
            QString name = oneLine(piece);
            // seen compares exact text, so "News" and "news" are both kept.
            if (!name.isEmpty() && !seen.contains(name)) {
                seen.insert(name);
                kept.append(std::move(name));
            }
        }
    }
    return kept;
}

} // namespace brevora
