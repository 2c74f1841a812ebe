/*
 * Folds strings, string lists and flags into a 64-bit state one word at a time, and finishes with
 * a further multiply and shift that leave the state unchanged, so value can be read between adds.
 */
#include "sync/ValueDigest.h"

#include <QtEndian>

#include <cstring>

namespace brevora {

void ValueDigest::mix(quint64 word)
{
    // One multiply-xorshift round per word, as in SplitMix64: every input bit reaches every state bit.
    m_state = (m_state ^ word) * 0xbf58476d1ce4e5b9ULL;
    m_state ^= m_state >> 31;
}

ValueDigest &ValueDigest::add(QStringView text)
{
    // The length goes in first, so the zero padding of a short last word can't match trailing
    // characters that really are zero.
    mix(quint64(text.size()));
    const auto *bytes = reinterpret_cast<const uchar *>(text.utf16());
    const qsizetype length = text.size() * qsizetype(sizeof(char16_t));
    qsizetype at = 0;
    for (; at + 8 <= length; at += 8) {
        mix(qFromLittleEndian<quint64>(bytes + at));
    }
    // Leftover bytes are zero-padded to a full word: five characters are ten bytes, so one whole
    // word is read and then two bytes padded with six zeros.
    if (at < length) {
        uchar rest[8] = {};
        std::memcpy(rest, bytes + at, size_t(length - at));
        mix(qFromLittleEndian<quint64>(rest));
    }
    return *this;
}

ValueDigest &ValueDigest::add(const QStringList &texts)
{
    mix(quint64(texts.size()));
    for (const QString &text : texts) {
        add(text);
    }
    return *this;
}

ValueDigest &ValueDigest::add(bool flag)
{
    // False mixes 2 rather than 0, so both flag values change the state.
    mix(flag ? 1 : 2);
    return *this;
}

qint64 ValueDigest::value() const
{
    quint64 state = m_state * 0x94d049bb133111ebULL;
    state ^= state >> 29;
    return qint64(state);
}

} // namespace brevora
