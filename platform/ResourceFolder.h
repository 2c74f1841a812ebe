#pragma once

#include <QString>

namespace brevora::platform {

// The folder of files shipped beside the program (share/brevora next to the bin folder).
QString resourceFolder();

// The path of a shipped file, or an empty string when it is not there.
QString resourcePath(const QString &fileName);

// Points the lookup at another folder (tests); an empty string restores the default.
void setResourceFolder(const QString &folder);

} // namespace brevora::platform
