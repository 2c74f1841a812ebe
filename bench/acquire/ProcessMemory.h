#pragma once

#include <QtGlobal>

namespace brevora::bench {

// Memory of this process and every process it started (the web engine's helpers), in KiB: the sum
// of their proportional set sizes, so shared pages count once.
qint64 residentKiBWithChildren();

} // namespace brevora::bench
