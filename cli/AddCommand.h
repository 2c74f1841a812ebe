#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>

namespace brevora::cli {

// Adds each link as the add-link command does and reads it with the force flag: the summary streams to
// standard output, then the title, category and tags. Answers 0 only when every link was read and
// summarized; each failure is named on standard error. Nothing is fetched or sent when the library cannot be
// written.
QCoro::Task<int> addLinks(QStringList links);

} // namespace brevora::cli
