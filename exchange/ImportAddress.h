#pragma once

#include "base/Result.h"

#include <QString>

namespace brevora {

// The address an entry of an import file gives, as the library keeps it: an absolute http or https address
// with a host, white space around it trimmed, fully encoded (a space or quote in it escaped, as a browser
// does), without the user name and password it may hold. Any other text is an error saying why it is no
// such address.
Result<QString> importAddress(const QString &text);

} // namespace brevora
