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

QString ReadError::message() const
{
    return failedStep(step) + QStringLiteral(": ") + description;
}

} // namespace brevora
