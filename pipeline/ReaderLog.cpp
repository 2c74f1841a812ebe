#include "pipeline/ReaderLog.h"

namespace brevora {

// Messages at info level and above show by default; debug lines stay off.
Q_LOGGING_CATEGORY(lcReaderService, "org.brevora.Brevora.ReaderService", QtInfoMsg)

} // namespace brevora
