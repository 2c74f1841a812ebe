#pragma once

#include "sync/ChangeRecord.h"

#include <array>
#include <optional>

namespace brevora {

// The clock of each field group of one article: none where the group never changed.
using GroupClocks = std::array<std::optional<Clock>, fieldGroupCount>;

// The merge rule, the same on every machine whatever order the records arrive in: per article and field
// group the newest change wins, ties going to the higher machine id. The category and subcategory shown are
// those of the newer of the read (content) and the user's re-filing.
class ChangeMerge
{
public:
    // Applies record to the article and its clocks when it is newer than its group's clock; whether it was.
    // An article that was not there (exists false) is made by the first record applied, live unless a
    // deleted mark says otherwise.
    static bool apply(StoredArticle &stored, bool &exists, GroupClocks &clocks, const ChangeRecord &record);
};

} // namespace brevora
