#pragma once

#include <QCoro/QCoroTask>

namespace brevora {
class CoreServices;
}

namespace brevora::cli {

// Reads a key from standard input (without echo on a terminal), checks it against the service's model
// list and stores it in the keychain. The key itself is never printed.
// The key goes to the service the program's settings name and into its keyring; the keyring is read only
// once the service has accepted the key. The parts must outlive the call.
QCoro::Task<int> setKey(CoreServices &core);

} // namespace brevora::cli
