#include "camp/CampTypes.h"

#include "camp/BuildingBehaviour.h"
#include "camp/Map.h"
#include "platform/core/TypeRegistry.h"

namespace Framework {

void RegisterCampTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<Map>("Framework::Map");
    r.Register<BuildingBehaviour>("Framework::BuildingBehaviour");
}

} // namespace Framework
