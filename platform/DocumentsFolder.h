#pragma once

#include <QString>

namespace brevora::platform {

// The user's private documents folder of the application ($XDG_DATA_HOME/Brevora), created when missing so
// that it exists as a platform documents folder always does. Empty when the platform names no data folder.
QString documentsFolder();

} // namespace brevora::platform
