/*
 * Declares the hot-key log category shared by the hot-key sources; GlobalHotKey.cpp defines it.
 */
#pragma once

#include <QLoggingCategory>

namespace brevora::platform {

Q_DECLARE_LOGGING_CATEGORY(hotKeyLog)

} // namespace brevora::platform
