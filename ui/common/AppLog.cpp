/*
 * Defines the app's logging category under its dotted name, for filtering its messages.
 */
#include "ui/common/AppLog.h"

namespace brevora {

Q_LOGGING_CATEGORY(appLog, "org.brevora.Brevora.app")

} // namespace brevora
