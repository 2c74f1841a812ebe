#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace brevora {
class CoreServices;
}

namespace brevora::cli {

// Adds each link as the add-link command does and reads it with the force flag: the summary streams to
// standard output, then the title, category and tags. Answers 0 only when every link was read and
// summarized; each failure is named on standard error. Nothing is fetched or sent when the library cannot be
// written.
// The store, settings and key are the program's, which must outlive the call.
QCoro::Task<int> addLinks(CoreServices &core, QStringList links);

// Why no link can be read with the stored key and service address; none when they can be used.
QCoro::Task<std::optional<QString>> serviceProblem(CoreServices &core);

// Whether links may be read now: the library can be written and the key and service address can be used.
// When not, says why on standard error; nothing is fetched or sent.
QCoro::Task<bool> readyToRead(CoreServices &core);

} // namespace brevora::cli
