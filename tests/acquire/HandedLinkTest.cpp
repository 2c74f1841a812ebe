/*
 * Tests HandedLink::parse against a table of arguments: plain http and https addresses, and the
 * brevora add command carrying a percent-encoded address in its url parameter. Each case gives
 * either the link expected back or the refusal expected, and a refused case must also come with
 * refusal text that is not empty.
 */
#include "acquire/HandedLink.h"

#include <gtest/gtest.h>

#include <optional>

using brevora::HandedLink;
using brevora::HandedLinkRefusal;

namespace {

// A case expects a link when link holds one and a refusal otherwise; refusal matters only then.
struct HandedCase
{
    const char *argument;
    std::optional<const char *> link;
    // The default, used by every refused case that names none.
    HandedLinkRefusal refusal = HandedLinkRefusal::notWebAddress;
};

class HandedLinkCases : public ::testing::TestWithParam<HandedCase>
{
};

TEST_P(HandedLinkCases, AcceptsOnlyWebAddressesDirectOrInsideTheAddCommand)
{
    const HandedCase &given = GetParam();
    const auto parsed = HandedLink::parse(QString::fromUtf8(given.argument));
    if (given.link) {
        ASSERT_TRUE(parsed.ok()) << given.argument;
        EXPECT_EQ(parsed.value(), QString::fromUtf8(*given.link));
    } else {
        // The message streams are built only when the assertion fails, that is when parsing did
        // succeed, so value() is read only on a success.
        ASSERT_FALSE(parsed.ok()) << given.argument << " gave " << parsed.value().toStdString();
        EXPECT_EQ(parsed.error(), given.refusal) << given.argument;
        // Every refusal kind reached here must have words to show the user.
        EXPECT_FALSE(HandedLink::refusalText(parsed.error()).isEmpty());
    }
}

// The scheme comes back lower-cased, and the url parameter is decoded once: "caf%C3%A9" stays
// encoded in the result. A leading space, a repeated url parameter, a command other than add, and
// a decoded value that is not itself an http or https address are each refused with their own
// kind.
INSTANTIATE_TEST_SUITE_P(
    Table, HandedLinkCases,
    ::testing::Values(
        // Plain web addresses, as a second start or "Open with" hands them.
        HandedCase{"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
        HandedCase{"HTTP://example.org/", "http://example.org/"},
        // What a bookmarklet sends: the page's address percent-encoded, with its own query and fragment.
        HandedCase{"brevora:add?url=https%3A%2F%2Fexample.org%2Fstory%3Fid%3D1%26p%3D2%23top",
                   "https://example.org/story?id=1&p=2#top"},
        HandedCase{"brevora://add?url=http%3A%2F%2Fexample.org%2F", "http://example.org/"},
        HandedCase{"BREVORA:add?url=http%3A%2F%2Fexample.org%2Fx", "http://example.org/x"},
        HandedCase{"brevora:add?url=https%3A%2F%2Fexample.org%2Fcaf%C3%A9", "https://example.org/caf%C3%A9"},
        // Everything else is refused, and says which way.
        HandedCase{"", std::nullopt}, HandedCase{"example.org", std::nullopt},
        HandedCase{"file:///etc/passwd", std::nullopt}, HandedCase{"javascript:alert(1)", std::nullopt},
        HandedCase{" https://example.org/", std::nullopt},
        HandedCase{"brevora:delete?url=https%3A%2F%2Fexample.org%2F", std::nullopt,
                   HandedLinkRefusal::unknownCommand},
        HandedCase{"brevora:", std::nullopt, HandedLinkRefusal::unknownCommand},
        HandedCase{"brevora:add", std::nullopt, HandedLinkRefusal::missingAddress},
        HandedCase{"brevora:add?url=", std::nullopt, HandedLinkRefusal::missingAddress},
        HandedCase{"brevora:add?url=http%3A%2F%2Fa.org%2F&url=http%3A%2F%2Fb.org%2F", std::nullopt,
                   HandedLinkRefusal::missingAddress},
        HandedCase{"brevora:add?url=javascript%3Aalert(document.cookie)", std::nullopt,
                   HandedLinkRefusal::notWebAddressIn},
        HandedCase{"brevora:add?url=file%3A%2F%2F%2Fhome%2Fuser%2F.ssh%2Fid_rsa", std::nullopt,
                   HandedLinkRefusal::notWebAddressIn},
        // One brevora: link inside another is not a web address.
        HandedCase{"brevora:add?url=brevora%3Aadd%3Furl%3Dhttp%253A%252F%252Fexample.org", std::nullopt,
                   HandedLinkRefusal::notWebAddressIn},
        HandedCase{"brevora:add?url=%20https%3A%2F%2Fexample.org%2F", std::nullopt,
                   HandedLinkRefusal::notWebAddressIn}));

} // namespace
