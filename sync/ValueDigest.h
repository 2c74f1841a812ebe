#pragma once

#include <QStringList>
#include <QStringView>
#include <QtGlobal>

namespace brevora {

// A 64-bit digest of a sequence of values that is the same on every machine and in every build, to tell
// whether values changed; not a defence against values made to collide. Each value goes in with its length,
// so that moving text from one value to the next changes the digest. Fast enough for page texts of every
// article of a large library: it takes eight bytes a step.
class ValueDigest
{
public:
    ValueDigest &add(QStringView text);
    ValueDigest &add(const QStringList &texts);
    ValueDigest &add(bool flag);

    qint64 value() const;

private:
    void mix(quint64 word);

    quint64 m_state = 0x9e3779b97f4a7c15ULL;
};

} // namespace brevora
