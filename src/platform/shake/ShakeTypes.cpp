/*
 * Registers the preset asset and the shaker component by name in the shared TypeRegistry.
 */
#include "platform/shake/Shake.h"

#include "platform/core/TypeRegistry.h"

namespace Engine {

void RegisterShakeTypes() {
    auto& registry = TypeRegistry::Instance();
    registry.Register<ShakePreset>("Engine::ShakePreset");
    registry.Register<Shaker>("Engine::Shaker");
}

} // namespace Engine
