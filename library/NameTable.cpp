#include "library/NameTable.h"

namespace brevora {

QString NameTable::intern(QByteArrayView utf8)
{
    // A key over the caller's bytes, copied only when the name is new.
    const QByteArray probe = QByteArray::fromRawData(utf8.data(), utf8.size());
    const auto found = m_names.constFind(probe);
    if (found != m_names.constEnd()) {
        return *found;
    }
    QString name = QString::fromUtf8(utf8);
    m_names.insert(utf8.toByteArray(), name);
    return name;
}

QStringList NameTable::internList(QByteArrayView joinedUtf8)
{
    // A comma is never part of a longer UTF-8 sequence, so splitting the bytes splits the text the same way.
    QStringList names;
    names.reserve(joinedUtf8.count(',') + 1);
    qsizetype start = 0;
    while (start <= joinedUtf8.size()) {
        qsizetype end = joinedUtf8.indexOf(',', start);
        if (end < 0) {
            end = joinedUtf8.size();
        }
        if (end > start) {
            names.append(intern(joinedUtf8.sliced(start, end - start)));
        }
        start = end + 1;
    }
    return names;
}

} // namespace brevora
