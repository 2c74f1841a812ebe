#include "settings/APIKeyFormat.h"

#include <algorithm>

namespace brevora {

namespace {

// C0, DEL and C1 controls, and the Unicode line and paragraph separators, which count as line breaks.
bool isControl(QChar character)
{
    const QChar::Category category = character.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

// Spaces, and invisible marks such as a zero-width space or a byte order mark, that copying from a
// web page or a document brings along.
bool isStray(QChar character)
{
    return character.isSpace() || character.category() == QChar::Other_Format;
}

QString withoutStrayEnds(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isStray(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isStray(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin);
}

} // namespace

Result<QString> APIKeyFormat::fromTyped(const QString &typed)
{
    const QString key = withoutStrayEnds(typed);
    if (key.isEmpty()) {
        return Error{QStringLiteral("No API key was given.")};
    }
    if (!isSendable(key)) {
        return Error{QStringLiteral("The API key holds a line break, a tab or another control character "
                                    "inside it. Copy the key again as one line and enter it once more.")};
    }
    return key;
}

bool APIKeyFormat::isSendable(const QString &key)
{
    return std::none_of(key.cbegin(), key.cend(), isControl);
}

Status<> APIKeyFormat::checkSendable(const QString &key)
{
    if (!isSendable(key)) {
        return Error{QStringLiteral("The API key holds a line break or another control character, so it "
                                    "cannot be sent; store the key again.")};
    }
    return Done{};
}

} // namespace brevora
