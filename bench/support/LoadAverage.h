#pragma once

#include <QString>

namespace brevora::bench {

// The machine's load averages over one, five and fifteen minutes, as /proc/loadavg gives them ("?" where it
// cannot be read): printed beside each figure, since a figure taken on a busy machine reads differently.
QString loadAverage();

} // namespace brevora::bench
