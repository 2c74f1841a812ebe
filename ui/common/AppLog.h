/*
 * Declares the shared logging category that the window code writes to.
 */
#pragma once

#include <QLoggingCategory>

namespace brevora {

Q_DECLARE_LOGGING_CATEGORY(appLog)

} // namespace brevora
