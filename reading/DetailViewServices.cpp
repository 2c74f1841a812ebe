/*
 * One process-wide services value, filled in by the application and copied by each detail view.
 */
#include "reading/DetailViewServices.h"

namespace brevora {

DetailViewServices &DetailViewServices::shared()
{
    static DetailViewServices services;
    return services;
}

} // namespace brevora
