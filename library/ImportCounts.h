#pragma once

#include <QtGlobal>

namespace brevora {

// What adding a batch of links to the library did with them.
struct ImportCounts
{
    qsizetype added = 0;
    // Addresses a live article already held; those articles were left as they were.
    qsizetype alreadyPresent = 0;

    friend bool operator==(const ImportCounts &, const ImportCounts &) = default;
};

} // namespace brevora
