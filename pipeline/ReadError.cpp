#include "pipeline/ReadError.h"

namespace brevora {

QString ReadError::failedStep(ReadStep step)
{
    switch (step) {
    case ReadStep::page:
        return QStringLiteral("the page could not be read");
    case ReadStep::document:
        return QStringLiteral("the document could not be read");
    case ReadStep::transcript:
        return QStringLiteral("the video's transcript could not be fetched");
    case ReadStep::summary:
        return QStringLiteral("the summary could not be made");
    case ReadStep::highlighting:
        return QStringLiteral("the highlighting could not be added");
    case ReadStep::category:
        return QStringLiteral("the category could not be chosen");
    case ReadStep::tags:
        return QStringLiteral("the tags could not be made");
    }
    return QStringLiteral("the read failed");
}

QString ReadError::runningStep(ReadStep step)
{
    switch (step) {
    case ReadStep::page:
        return QStringLiteral("Loading the page…");
    case ReadStep::document:
        return QStringLiteral("Reading the document…");
    case ReadStep::transcript:
        return QStringLiteral("Fetching the video's transcript…");
    case ReadStep::summary:
        return QStringLiteral("Summarizing…");
    case ReadStep::highlighting:
        return QStringLiteral("Highlighting…");
    case ReadStep::category:
        return QStringLiteral("Filing…");
    case ReadStep::tags:
        return QStringLiteral("Tagging…");
    }
    return QStringLiteral("Reading…");
}

bool ReadError::needsSettings() const
{
    return httpStatus == 401 || httpStatus == 403 || httpStatus == 404;
}

ReadError ReadError::fromError(ReadStep step, const Error &error)
{
    return ReadError{step, error.description, error.httpStatus, error.retryAfter};
}

QString ReadError::message() const
{
    return failedStep(step) + QStringLiteral(": ") + description;
}

} // namespace brevora
