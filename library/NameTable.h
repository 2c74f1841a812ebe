#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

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
    struct Name
    {
        QByteArray utf8;
        QString text;
        size_t hash;
    };

    // Where name would be stored among slots, which has a free slot: its own slot or the free one its
    // search ends at.
    size_t slotFor(QByteArrayView utf8, size_t hash) const;
    void grow();

    std::vector<Name> m_names;
    // Open addressing over m_names: each slot holds a name's number plus one, 0 when free. The size is a
    // power of two, at most three quarters full.
    std::vector<std::uint32_t> m_slots;
};

} // namespace brevora
