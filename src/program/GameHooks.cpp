#include "program/GameHooks.h"

#include "app/AppBoot.h"
#include "platform/core/World.h"
#include "platform/sdk/SdkTypes.h"
#include "publisher/PallixConfig.h"
#include "publisher/PallixServices.h"
#include "publisher/PallixSettings.h"
#include "scenes/GameTypes.h"

#include <cstdio>

namespace Program {

void RegisterGameTypes() {
    Engine::RegisterSdkTypes();
    Framework::RegisterGameTypes();
}

bool StartGame(Engine::World& world, const Options& options) {
    // The publisher layer's build settings first: its start hook reads them.
    std::string path = options.settingsFile.empty()
                           ? PallixSpace::PallixSettings::DefaultPath(world.application.contentPath)
                           : options.settingsFile;
    std::string error;
    if (!PallixSpace::PallixSettings::Load(path, &error)) {
        std::fprintf(stderr, "scrapwood: %s\n", error.c_str());
        return false;
    }
    // Two independent start hooks, as on the original platform: the publisher layer (with its
    // ads manager and attribution bridge plugged in), then the game.
    PallixSpace::InstallPublisherServices();
    PallixSpace::PallixConfig::init(world);
    Framework::AppBoot::BootUp(world);
    return true;
}

} // namespace Program
