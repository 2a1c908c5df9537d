/*
 * Adds the asset's identifier to the fields its base class visits.
 */
#include "app/BaseScriptableObject.h"

#include "platform/core/Fields.h"

namespace Framework {

void BaseScriptableObject::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f.Guid("Id", Id);
}

} // namespace Framework
