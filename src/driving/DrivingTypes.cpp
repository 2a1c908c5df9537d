#include "driving/DrivingTypes.h"

#include "driving/CarTutorialDialog.h"
#include "driving/RoadZombiesSpawner.h"
#include "platform/core/TypeRegistry.h"

namespace Framework {

void RegisterDrivingTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<CarTutorialDialog>("Framework::CarTutorialDialog");
    r.Register<RoadZombiesSpawner>("Framework::RoadZombiesSpawner");
}

} // namespace Framework
