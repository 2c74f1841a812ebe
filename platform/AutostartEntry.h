#pragma once

#include "base/Result.h"

#include <QString>

namespace brevora::platform {

// The XDG autostart entry ($XDG_CONFIG_HOME/autostart/<application id>.desktop) that starts the program in
// the background when the person logs in.
class AutostartEntry
{
public:
    static QString path();
    // The entry's text: the program started with --background.
    static QString contents();
    // Writes the entry (replacing one there) or removes it; says what failed and why.
    static Status<> write();
    static Status<> remove();
};

} // namespace brevora::platform
