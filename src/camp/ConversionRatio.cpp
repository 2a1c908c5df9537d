/*
 * Picks the ratio by an exact, case-sensitive match on the input's key. A null resource takes the
 * same error path as an unknown key, so callers must test for 0 before dividing.
 */
#include "camp/ConversionRatio.h"

#include "app/ResourceConfig.h"
#include "platform/core/Log.h"
#include "publisher/Pallix.h"

namespace Framework {

int GetResourceConversionRatio(const ResourceConfig* convertFrom) {
    const auto& config = PallixSpace::Pallix::remoteConfig();
    if (convertFrom && convertFrom->key == "Wood") return config.convertWoodToWoodenPlanksRatio;
    if (convertFrom && convertFrom->key == "Metal") return config.convertMetalToMetalPartsRatio;
    Engine::Log::Error("No key found");
    return 0;
}

} // namespace Framework
