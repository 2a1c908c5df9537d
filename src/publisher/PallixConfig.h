// PallixConfig: the publisher layer's start-up hook, its game id and the ad placement names.
#pragma once

#include <string>

namespace Engine {
class World;
}

namespace PallixSpace {

class PallixConfig {
public:
    // The start-up hook. The program calls it once, after the engine modules exist and the build
    // settings are installed (PallixSettings::Load), before the first scene loads. It points the
    // platform bridge at the settings' analytics address and runs Pallix::Init, which creates the
    // persistent "[Pallix]" object and starts the publisher start-up routine.
    static void init(Engine::World& world);

    // The publisher's game identifier (32 lowercase hexadecimal digits), from the build settings.
    static inline std::string gameId;

    // Ad placements: each constant equals its own name.
    static constexpr const char* AD_TIMED_INTERSTITIAL = "AD_TIMED_INTERSTITIAL";
    static constexpr const char* AD_REWARDED_RESOURCE_CONVERSION = "AD_REWARDED_RESOURCE_CONVERSION";
    static constexpr const char* AD_REWARDED_RESOURCE_CRAFT_TABLE = "AD_REWARDED_RESOURCE_CRAFT_TABLE";
    static constexpr const char* AD_REWARDED_WEAPON_UPGRADE_SKIP = "AD_REWARDED_WEAPON_UPGRADE_SKIP";
    static constexpr const char* AD_REWARDED_RESOURCE_PILE = "AD_REWARDED_RESOURCE_PILE";
    static constexpr const char* AD_REWARDED_GENERIC_SKIP = "AD_REWARDED_GENERIC_SKIP";
    static constexpr const char* AD_REWARDED_DOUBLE_DAMAGE = "AD_REWARDED_DOUBLE_DAMAGE";
    static constexpr const char* AD_REWARDED_DOUBLE_RESOURCE = "AD_REWARDED_DOUBLE_RESOURCE";
};

} // namespace PallixSpace
