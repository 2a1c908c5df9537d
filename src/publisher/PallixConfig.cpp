/*
 * Gives the platform bridge its analytics address before Pallix::Init starts the layer, so the
 * bridge is already configured when start-up uses it.
 */
#include "publisher/PallixConfig.h"

#include "platform/sdk/PallixJava.h"
#include "publisher/Pallix.h"
#include "publisher/PallixSettings.h"

namespace PallixSpace {

void PallixConfig::init(Engine::World& world) {
    Engine::PallixJavaOptions bridge;
    bridge.analyticsUrl = PallixSettings::Current().analyticsUrl;
    Engine::PallixJava::Of(world).Configure(std::move(bridge));
    Pallix::Init(world);
}

} // namespace PallixSpace
