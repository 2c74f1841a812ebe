/*
 * Gives each step of a read its user-facing wording and builds errors from what a step's part
 * answered. Every phrase goes through QCoreApplication::translate under the ReadError context, so
 * translations apply. message joins the failed-step phrase with the part's own description.
 */
#include "pipeline/ReadError.h"

#include <QCoreApplication>

namespace brevora {

QString ReadError::failedStep(ReadStep step)
{
    switch (step) {
    case ReadStep::page:
        return QCoreApplication::translate("ReadError", "the page could not be read");
    case ReadStep::document:
        return QCoreApplication::translate("ReadError", "the document could not be read");
    case ReadStep::transcript:
        return QCoreApplication::translate("ReadError", "the video's transcript could not be fetched");
    case ReadStep::summary:
        return QCoreApplication::translate("ReadError", "the summary could not be made");
    case ReadStep::highlighting:
        return QCoreApplication::translate("ReadError", "the highlighting could not be added");
    case ReadStep::category:
        return QCoreApplication::translate("ReadError", "the category could not be chosen");
    case ReadStep::tags:
        return QCoreApplication::translate("ReadError", "the tags could not be made");
    }
    // Reached only for a value outside the listed steps, such as an integer cast to ReadStep; it
    // gives a generic phrase instead of an empty one.
    return QCoreApplication::translate("ReadError", "the read failed");
}

QString ReadError::runningStep(ReadStep step)
{
    switch (step) {
    case ReadStep::page:
        return QCoreApplication::translate("ReadError", "Loading the page…");
    case ReadStep::document:
        return QCoreApplication::translate("ReadError", "Reading the document…");
    case ReadStep::transcript:
        return QCoreApplication::translate("ReadError", "Fetching the video's transcript…");
    case ReadStep::summary:
        return QCoreApplication::translate("ReadError", "Summarizing…");
    case ReadStep::highlighting:
        return QCoreApplication::translate("ReadError", "Highlighting…");
    case ReadStep::category:
        return QCoreApplication::translate("ReadError", "Filing…");
    case ReadStep::tags:
        return QCoreApplication::translate("ReadError", "Tagging…");
    }
    return QCoreApplication::translate("ReadError", "Reading…");
}

bool ReadError::needsSettings() const
{
    // A 429 or 500 is not counted here, because changing the settings would not change those
    // answers.
    return httpStatus == 401 || httpStatus == 403 || httpStatus == 404;
}

ReadError ReadError::fromError(ReadStep step, const Error &error)
{
    // Carries over the description, HTTP status and Retry-After bytes; pageMayLoadLater stays
    // false, so the queue judges such an error by its status alone.
    return ReadError{step, error.description, error.httpStatus, error.retryAfter};
}

QString ReadError::message() const
{
    // Example: step summary with description "timeout" gives "the summary could not be made:
    // timeout", before any translation.
    return failedStep(step) + QStringLiteral(": ") + description;
}

} // namespace brevora
