/*
 * Passes the base asset's fields and then the part's own two to the visitor, with the resource
 * marked as required.
 */
#include "camp/BikePartConfig.h"

#include "app/ResourceConfig.h"
#include "platform/core/Fields.h"

namespace Framework {

void BikePartConfig::Fields(Engine::FieldVisitor& f) {
    Asset::Fields(f);
    f.Required("resource", resource);
    f("requiredAmount", requiredAmount);
}

} // namespace Framework
