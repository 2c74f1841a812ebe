#pragma once

#include <QString>

namespace brevora {

// The steps of a read, in the order they run.
enum class ReadStep
{
    page,         // loading the web page and finding its article
    document,     // downloading a document that is no web page (a PDF, plain text) and reading its text
    transcript,   // fetching a video's transcript
    summary,      // the model's summary
    highlighting, // the model's bold marks on the summary
    category,     // the model's category
    tags,         // the model's tags
};

// Which step of a read failed and why.
struct ReadError
{
    ReadStep step;
    // Why the step failed, as the step's own part reported it.
    QString description;

    // The step in plain words, lower case: "the summary could not be made".
    static QString failedStep(ReadStep step);
    // The step, then why: "the summary could not be made: <description>".
    QString message() const;

    friend bool operator==(const ReadError &, const ReadError &) = default;
};

} // namespace brevora
