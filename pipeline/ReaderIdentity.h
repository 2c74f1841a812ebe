#pragma once

#include <QString>

namespace brevora {

// Names the program that claims an article of the reading queue, so that a claim left behind by a program
// that was killed can be told from one of a program still reading.
class ReaderIdentity
{
public:
    // "host:pid" of this process.
    static QString current();
    // The claim is of a process of this machine that no longer runs; asked while this process reads
    // nothing, so a claim under its own number is of an earlier one. A claim of another machine is never
    // taken for gone here: it ends with its lifetime (ReadQueueRows::claimLifetimeMs).
    static bool isGone(const QString &reader);
};

} // namespace brevora
