#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

namespace brevora {

// One shared copy of each distinct name (hosts, categories, tags repeat across many articles), found from
// the name's UTF-8 bytes so a name met before costs no conversion and no allocation.
class NameTable
{
public:
    QString intern(QByteArrayView utf8);
    // The names of a comma-joined list, empty pieces left out (as splitTags reads it).
    QStringList internList(QByteArrayView joinedUtf8);

private:
    QHash<QByteArray, QString> m_names;
};

} // namespace brevora
