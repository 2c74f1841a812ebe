#pragma once

#include "base/Result.h"

#include <QString>

namespace brevora {

// Why an address handed to the program from outside (a command line, another program over the session
// bus, a bookmarklet's brevora: link) is not added.
enum class HandedLinkRefusal
{
    notWebAddress,   // neither an http(s) address nor a brevora: link
    unknownCommand,  // a brevora: link that asks for something other than add
    missingAddress,  // brevora:add without exactly one url= value
    notWebAddressIn, // brevora:add whose url= value is not an http(s) address
};

// Reads an address handed to the program: an http or https address as it is, or
// brevora:add?url=<percent-encoded address>, whose inner address must be http or https. Answers the link
// the add-link flow takes, with the same acceptance as a link on the clipboard.
class HandedLink
{
public:
    static Result<QString, HandedLinkRefusal> parse(const QString &argument);
    // A sentence for the person: what was refused and why.
    static QString refusalText(HandedLinkRefusal refusal);
};

} // namespace brevora
