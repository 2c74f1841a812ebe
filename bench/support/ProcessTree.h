#pragma once

#include <QtGlobal>

namespace brevora::bench {

// Memory of this process and every process it started (the web engine's helpers), in KiB: the sum
// of their proportional set sizes, so shared pages count once.
qint64 residentKiBWithChildren();

// Processor time, user and system, that this process and every process it started have used so far, in
// seconds: the engine's helpers that still run, and those that ended, through their parents' counts of
// the children they waited for.
double cpuSecondsWithChildren();

// Processor time of the children this process has waited for (a reference program it ran), in seconds.
double cpuSecondsOfEndedChildren();

} // namespace brevora::bench
