#include "platform/VersionComparison.h"

#include <QList>
#include <QString>

namespace brevora::platform {

namespace {

enum class PartKind
{
    Number,
    Text,
    Separator
};

struct Part
{
    PartKind kind;
    QStringView text;
};

PartKind kindOf(QChar character)
{
    if (character.isDigit()) {
        return PartKind::Number;
    }
    if (character.isLetter()) {
        return PartKind::Text;
    }
    return PartKind::Separator;
}

QList<Part> splitVersion(QStringView version)
{
    QList<Part> parts;
    qsizetype start = 0;
    while (start < version.size()) {
        const PartKind kind = kindOf(version[start]);
        qsizetype end = start + 1;
        // Each separator character is its own part; digits and letters run together.
        while (kind != PartKind::Separator && end < version.size() && kindOf(version[end]) == kind) {
            ++end;
        }
        parts.append({kind, version.mid(start, end - start)});
        start = end;
    }
    return parts;
}

int compareNumbers(QStringView left, QStringView right)
{
    // Compare by value without overflow: strip leading zeros, then longer is larger.
    while (left.size() > 1 && left.front() == u'0') {
        left = left.mid(1);
    }
    while (right.size() > 1 && right.front() == u'0') {
        right = right.mid(1);
    }
    if (left.size() != right.size()) {
        return left.size() < right.size() ? -1 : 1;
    }
    return left.compare(right);
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

int compareVersions(QStringView left, QStringView right)
{
    const QList<Part> leftParts = splitVersion(left);
    const QList<Part> rightParts = splitVersion(right);
    const qsizetype common = std::min(leftParts.size(), rightParts.size());
    for (qsizetype index = 0; index < common; ++index) {
        const Part &a = leftParts[index];
        const Part &b = rightParts[index];
        if (a.kind == b.kind) {
            if (a.kind == PartKind::Number) {
                if (const int order = compareNumbers(a.text, b.text); order != 0) {
                    return sign(order);
                }
            } else if (a.kind == PartKind::Text) {
                if (const int order = a.text.compare(b.text, Qt::CaseInsensitive); order != 0) {
                    return sign(order);
                }
            }
            continue;
        }
        // Different kinds at the same place: a number is newer than a pre-release text,
        // and a further numbered part (".1") is newer than a pre-release.
        if (a.kind == PartKind::Text) {
            return -1;
        }
        if (b.kind == PartKind::Text) {
            return 1;
        }
        return a.kind == PartKind::Number ? 1 : -1;
    }
    if (leftParts.size() == rightParts.size()) {
        return 0;
    }
    // One is a prefix of the other: the longer one is newer unless its next part is a pre-release text.
    const bool leftLonger = leftParts.size() > rightParts.size();
    const Part &next = leftLonger ? leftParts[common] : rightParts[common];
    const int longerIsNewer = next.kind == PartKind::Text ? -1 : 1;
    return leftLonger ? longerIsNewer : -longerIsNewer;
}

} // namespace brevora::platform
