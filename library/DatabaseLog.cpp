/*
 * Defines the lcDatabase logging category that the header declares.
 */
#include "library/DatabaseLog.h"

namespace brevora {

Q_LOGGING_CATEGORY(lcDatabase, "org.brevora.Brevora.database")

} // namespace brevora
