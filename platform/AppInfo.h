#pragma once

#include <QString>

namespace brevora {

// The application id names the log subsystem, the desktop entry and the keychain service.
inline constexpr char appId[] = "org.brevora.Brevora";
inline constexpr char appName[] = "Brevora";

inline QString appIdString()
{
    return QString::fromLatin1(appId);
}

} // namespace brevora
