/*
 * Interns names in an open-addressing hash table. intern hashes the UTF-8 bytes and slotFor probes
 * linearly from that hash until it reaches the matching name or a free slot. A new name is
 * appended to m_names, and its slot is set to the name's number plus one. grow rebuilds every slot
 * from m_names before an insertion would pass three quarters full, so each probe is sure to end.
 */
#include "library/NameTable.h"

#include "library/ByteHash.h"

namespace brevora {

size_t NameTable::slotFor(QByteArrayView utf8, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    // The loop needs no bound because grow always leaves a free slot; masking works as a modulo
    // only because the size is a power of two.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t number = m_slots[slot];
        if (number == 0) {
            return slot;
        }
        const Name &name = m_names[number - 1];
        if (name.hash == hash && QByteArrayView(name.utf8) == utf8) {
            return slot;
        }
    }
}

void NameTable::grow()
{
    m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t number = 0; number < m_names.size(); ++number) {
        size_t slot = m_names[number].hash & mask;
        while (m_slots[slot] != 0) {
            slot = (slot + 1) & mask;
        }
        m_slots[slot] = std::uint32_t(number + 1);
    }
}

QString NameTable::intern(QByteArrayView utf8)
{
    // This runs before probing, because grow moves names to new slots. On the first call (0+1)*4 >
    // 0 sizes the table to 64; with 64 slots, the 49th name (196 > 192) doubles it to 128 first.
    if ((m_names.size() + 1) * 4 > m_slots.size() * 3) {
        grow();
    }
    const size_t hash = hashBytes(utf8.data(), size_t(utf8.size()));
    const size_t slot = slotFor(utf8, hash);
    if (const std::uint32_t number = m_slots[slot]; number != 0) {
        return m_names[number - 1].text;
    }
    m_names.push_back(Name{utf8.toByteArray(), QString::fromUtf8(utf8), hash});
    m_slots[slot] = std::uint32_t(m_names.size());
    return m_names.back().text;
}

QStringList NameTable::internList(QByteArrayView joinedUtf8)
{
    // A comma is never part of a longer UTF-8 sequence, so splitting the bytes splits the text the same way.
    QStringList names;
    if (joinedUtf8.isEmpty()) {
        return names;
    }
    names.reserve(joinedUtf8.count(',') + 1);
    qsizetype start = 0;
    // Pieces between adjacent commas, or after a trailing comma, are empty and skipped. For
    // "a,,b," the loop yields "a" and "b", and then start reaches 6 and ends the loop.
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
