#pragma once

#include "base/Result.h"

#include <QByteArray>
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
    ReadError(ReadStep failedStep, QString why, int status = 0, QByteArray retryAfterValue = {})
        : step(failedStep), description(std::move(why)), httpStatus(status),
          retryAfter(std::move(retryAfterValue))
    {}

    ReadStep step;
    // Why the step failed, as the step's own part reported it.
    QString description;
    // The model service's status and Retry-After header when it refused the step's request (Error).
    int httpStatus = 0;
    QByteArray retryAfter;
    // The page failed in a way that may not happen again: it timed out, could not be loaded, or its
    // renderer ended.
    bool pageMayLoadLater = false;

    // The step failed with the error its part answered.
    static ReadError fromError(ReadStep step, const Error &error);

    // The step in plain words, lower case: "the summary could not be made".
    static QString failedStep(ReadStep step);
    // What the step does while it runs, as the reader says beside its spinner: "Loading the page…".
    static QString runningStep(ReadStep step);
    // Whether the failure is one of the key or the service's address or model, which the settings change:
    // the service refused the key (401, 403) or knows no such model or address (404).
    bool needsSettings() const;
    // The step, then why: "the summary could not be made: <description>".
    QString message() const;

    friend bool operator==(const ReadError &, const ReadError &) = default;
};

} // namespace brevora
