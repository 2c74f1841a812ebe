#pragma once

#include "acquire/WebViewResult.h"
#include "base/Result.h"
#include "pipeline/ReadError.h"

#include <QList>
#include <QString>

#include <optional>

namespace brevora {

// What a read gave when no model stage failed.
struct ReadOutcome
{
    // The page that was read, its content the plain text; none for a video and when nothing was read.
    std::optional<WebViewResult> webViewResult;
    // Why nothing was read (no page, no article in it, a document without text, no transcript): the page,
    // document or transcript step and its reason; none when the text was read. Not a failure of the read: nothing was stored and the
    // caller's text is untouched.
    std::optional<ReadError> notRead;
    // Steps that failed without failing the read (the category, the tags): the article is stored
    // without what they would have added.
    QList<ReadError> skipped;

    friend bool operator==(const ReadOutcome &, const ReadOutcome &) = default;
};

// A read fails only when the summary or the highlighting failed; the error names that step.
using ReadResult = Result<ReadOutcome, ReadError>;

} // namespace brevora
