#pragma once

#include <QString>

namespace brevora::platform {

// The program's caches folder: $XDG_CACHE_HOME/Brevora (by default ~/.cache/Brevora). Not created here.
QString cachesFolder();

} // namespace brevora::platform
