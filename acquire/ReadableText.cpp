/*
 * Decides whether a text is writing by counting its code points, white space skipped, as readable
 * or unreadable. Surrogate pairs are joined first so that each character is counted once.
 */
#include "acquire/ReadableText.h"

#include <QChar>

namespace brevora {

namespace {

bool isUnreadable(char32_t codePoint)
{
    if (codePoint == QChar::ReplacementCharacter) {
        return true;
    }
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Other_Control || category == QChar::Other_Surrogate;
}

} // namespace

bool isReadableText(QStringView text)
{
    qsizetype readable = 0;
    qsizetype unreadable = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t codePoint = text.at(i).unicode();
        // A high surrogate with no low half after it is not joined. It stays one code point, which
        // its category then marks as unreadable.
        if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (QChar::isSpace(codePoint)) {
            continue;
        }
        ++(isUnreadable(codePoint) ? unreadable : readable);
    }
    // The test multiplies instead of dividing: 3 unreadable of 30 counted passes (30 ≤ 30), while
    // 4 of 30 fails (40 > 30). An empty or all-space text gives 0 ≤ 0 and so counts as readable.
    return unreadable * 10 <= readable + unreadable;
}

} // namespace brevora
