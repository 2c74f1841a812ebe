#pragma once

#include "acquire/WebViewResult.h"
#include "platform/Result.h"

#include <QString>

#include <optional>

namespace brevora {

// What a read gave when no model stage failed.
struct ReadOutcome
{
    // The page that was read, its content the plain text; none for a video and when nothing was read.
    std::optional<WebViewResult> webViewResult;
    // Why nothing was read (no page, no article in it, no transcript); none when the text was read.
    // Not an error: nothing was stored and the caller's text is untouched.
    std::optional<QString> notRead;

    friend bool operator==(const ReadOutcome &, const ReadOutcome &) = default;
};

// A read fails only when the summarizer or the emphasizer failed.
using ReadResult = Result<ReadOutcome>;

} // namespace brevora
