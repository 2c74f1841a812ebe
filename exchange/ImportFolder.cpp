/*
 * Presents a folder's top-level readable files, hidden ones included, as import members, sorted so
 * numbered parts come in numeric order. Reads go through the folder's ReadBudget and are refused
 * for any name not listed when the folder was constructed.
 */
#include "exchange/ImportFolder.h"

#include <QDir>

#include <algorithm>

namespace brevora {

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The run of digits from at, without its leading zeros; at moves past it.
QStringView numberAt(const QString &text, qsizetype &at)
{
    // Zeros are skipped only while a digit follows, so "007" yields "7" and a lone "0" stays "0".
    while (at < text.size() - 1 && text.at(at) == u'0' && isAsciiDigit(text.at(at + 1))) {
        ++at;
    }
    const qsizetype start = at;
    while (at < text.size() && isAsciiDigit(text.at(at))) {
        ++at;
    }
    return QStringView(text).sliced(start, at - start);
}

// Names compared with each run of digits as a number, so "metadata_2" comes before "metadata_10" in
// every locale.
bool naturallyBefore(const QString &left, const QString &right)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        if (isAsciiDigit(left.at(i)) && isAsciiDigit(right.at(j))) {
            const QStringView leftNumber = numberAt(left, i);
            const QStringView rightNumber = numberAt(right, j);
            // With leading zeros gone, the longer run is the larger number: "10" comes after "9"
            // before any digit is compared.
            if (leftNumber.size() != rightNumber.size()) {
                return leftNumber.size() < rightNumber.size();
            }
            if (const int order = leftNumber.compare(rightNumber); order != 0) {
                return order < 0;
            }
            // Equal numbers such as "02" and "2" compare as equal and the scan moves on;
            // stable_sort then keeps the QDir::Name order between such names.
            continue;
        }
        if (left.at(i) != right.at(j)) {
            return left.at(i) < right.at(j);
        }
        ++i;
        ++j;
    }
    // When the compared part is equal, the name with fewer characters left comes first, so a
    // prefix precedes its extensions.
    return left.size() - i < right.size() - j;
}

} // namespace

ImportFolder::ImportFolder(const QString &path, ReadBudget budget) : m_path(path), m_budget(budget)
{
    m_names = QDir(path).entryList(QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
    std::stable_sort(m_names.begin(), m_names.end(), naturallyBefore);
}

Result<QByteArray> ImportFolder::read(const QString &name)
{
    if (!m_names.contains(name)) {
        return Error{QStringLiteral("it is not in the folder")};
    }
    return m_budget.readFile(QDir(m_path).filePath(name));
}

} // namespace brevora
