// The two persistent records of the game and the records nested in them. Member order is the
// stored order (DataManager writes one JSON member per field, in Fields order); the defaults
// below are the construction defaults that absent members keep.
//
// Sections: nested records · GameSaveData · SettingsSaveData
#pragma once

#include "app/Resource.h"

#include <string>
#include <vector>

namespace Engine {
class FieldVisitor;
}

namespace Framework {

// ---- nested records ------------------------------------------------------------------------
struct WeaponSaveData {
    std::string id; // Id of the WeaponConfig
    int level = 0;  // 1-based once owned
    void Fields(Engine::FieldVisitor& f);
};

// A timed building action; startTime is the start as text (format of the timed actions).
struct ActionData {
    std::string buildingId;
    std::string startTime;
    bool isCompleted = false;
    void Fields(Engine::FieldVisitor& f);
};

struct WeaponActionData {
    std::string weaponId;
    ActionData actionData;
    void Fields(Engine::FieldVisitor& f);
};

struct ResourceConversionActionData {
    std::string convertResourceKey;
    int amount = 0;
    ActionData actionData;
    void Fields(Engine::FieldVisitor& f);
};

// One level-event slot: reached, and reported to the publisher.
struct LevelEvent {
    bool completed = false;
    bool sent = false;
    void Fields(Engine::FieldVisitor& f);
};

// ---- GameSaveData --------------------------------------------------------------------------
struct GameSaveData {
    std::vector<ResourceInfo> resources;
    std::vector<WeaponActionData> weaponUpgrades;
    std::vector<WeaponSaveData> weapons;
    std::vector<ResourceConversionActionData> resourceConversionData;
    std::vector<ActionData> bikeConstructData;
    std::vector<ActionData> resourcePileData;
    std::vector<ResourceInfo> objectiveResources;
    int completedLevel = 0; // driving levels finished; the intro loads build index completedLevel + 1
    bool newGame = true;
    bool tutorialCompleted = false;
    bool rateUpPopupShowed = false;
    std::vector<std::string> completedObjectives;
    std::vector<std::string> destroyedObjects;
    std::vector<std::string> knownResources;
    std::string currentWeaponId;
    std::string lastCheckpointGuid; // never set by the game
    bool bikeCompleted = false;
    int lastWeaponLevelInfoChecked = 0;
    std::vector<LevelEvent> levelEvents;

    // Adds the key to knownResources; true when it was not there yet (the caller then stores).
    bool CheckKnownResources(const std::string& resourceKey);
    // The destroyed-objects list by object id. The two changes return true when they changed the
    // list (the caller then stores).
    bool IsObjectDestroyed(const std::string& id) const;
    bool RecordDestroyedObject(const std::string& id);
    bool ForgetDestroyedObject(const std::string& id);

    void Fields(Engine::FieldVisitor& f);
};

// ---- SettingsSaveData ----------------------------------------------------------------------
struct SettingsSaveData {
    bool effectsEnabled = true;
    bool musicEnabled = true;
    bool hapticsEnabled = true;
    void Fields(Engine::FieldVisitor& f);
};

} // namespace Framework
