// RemoteGameConfig: the game's economy settings, delivered as the remote configuration's
// "game_config" member and kept in PallixManager::remoteConfig (read it through
// Pallix::remoteConfig()). A fresh instance holds the built-in defaults below, so gameplay can
// read it before the publisher layer has initialised.
#pragma once

namespace Engine {
class FieldVisitor;
}

namespace PallixSpace {

struct RemoteGameConfig {
    int craftRewardResourcePercent = 25;    // % of the upgrade cost granted by the craft-table ad
    int convertWoodToWoodenPlanksRatio = 5; // wood per plank
    int convertMetalToMetalPartsRatio = 4;  // metal per part
    int conversionTimeMultiplier = 10;      // converter duration factor
    int doubleRewardButtonStayTime = 15;    // seconds a boost offer stays on screen
    int doubleRewardAppearInterval = 60;    // seconds (game time) between boost offers
    int doubleWeaponDamageRewardTime = 120; // seconds (game time) of double damage
    int doubleResourceRewardTime = 120;     // seconds (game time) of double resources

    void Fields(Engine::FieldVisitor& f);
};

} // namespace PallixSpace
