#pragma once

#include <QCoro/QCoroTask>

namespace brevora::cli {

// Reads a key from standard input (without echo on a terminal), checks it against the service's model
// list and stores it in the keychain. The key itself is never printed.
QCoro::Task<int> setKey();

} // namespace brevora::cli
