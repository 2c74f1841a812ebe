#pragma once

#include "exchange/ImportPlace.h"

namespace brevora {

// An entry of an import file that gives no link, and why.
struct SkippedEntry
{
    ImportPlace place;
    QString reason;

    QString describe() const { return place.describe() + QStringLiteral(": ") + reason; }

    friend bool operator==(const SkippedEntry &, const SkippedEntry &) = default;
};

} // namespace brevora
