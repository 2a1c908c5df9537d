// Values the whole game shares: object layers, the number of level-event slots and the asset
// names of the templates the factories copy.
#pragma once

namespace Framework {

struct Constants {
    static constexpr int DEFAULT_LAYER = 0;
    static constexpr int LOOT_LAYER = 6;
    static constexpr int GROUND_LAYER = 7;
    static constexpr int PLAYER_LAYER = 8;
    static constexpr int RESOURCES_LAYER = 9;
    static constexpr int LEVEL_EVENTS_AMOUNT = 17;

    struct Prefabs {
        struct Characters {
            static constexpr const char* Player = "Prefabs/Characters/Player";
        };
        struct Items {
            static constexpr const char* LootDrop = "Prefabs/Items/LootDrop";
        };
        struct Vfx {
            static constexpr const char* DeathSplash = "Prefabs/Vfx/Effects_Zombie_DeathSplash";
        };
    };
};

} // namespace Framework
