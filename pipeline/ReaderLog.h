#pragma once

#include <QLoggingCategory>

namespace brevora {

// The reading pipeline's progress lines.
Q_DECLARE_LOGGING_CATEGORY(lcReaderService)

} // namespace brevora
