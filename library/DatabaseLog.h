#pragma once

#include <QLoggingCategory>

namespace brevora {

// "org.brevora.Brevora.database": the store's opening, upgrade and relocation.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)

} // namespace brevora
