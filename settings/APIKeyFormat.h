#pragma once

#include "base/Result.h"

#include <QString>

namespace brevora {

// What a key must look like before it is checked with the service, stored or put into a request.
struct APIKeyFormat
{
    // The typed or pasted key without the spaces, line breaks and invisible marks around it, or why it
    // cannot be a key: it is empty, or it holds a control character (a line break, a tab, ...) that
    // would end up raw in the request's Authorization header.
    static Result<QString> fromTyped(const QString &typed);

    // Whether the key can go into a request header as it is.
    static bool isSendable(const QString &key);
    // The same, with why not: a stored key that holds a control character.
    static Status<> checkSendable(const QString &key);
};

} // namespace brevora
