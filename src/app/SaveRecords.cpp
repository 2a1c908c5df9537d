/*
 * Binds the members of the save records to their stored names and edits two string lists of the
 * game record. The list methods search linearly and add an entry only when it is absent. They
 * change memory only, and their result tells the caller whether anything changed.
 */
#include "app/SaveRecords.h"

#include "platform/core/Fields.h"

#include <algorithm>

namespace Framework {

// The quoted names are part of the stored format: after renaming one, older data would no longer
// fill that member and it would keep its default.
void WeaponSaveData::Fields(Engine::FieldVisitor& f) {
    f("id", id);
    f("level", level);
}

void ActionData::Fields(Engine::FieldVisitor& f) {
    f("buildingId", buildingId);
    f("startTime", startTime);
    f("isCompleted", isCompleted);
}

void WeaponActionData::Fields(Engine::FieldVisitor& f) {
    f("weaponId", weaponId);
    f("actionData", actionData);
}

void ResourceConversionActionData::Fields(Engine::FieldVisitor& f) {
    f("convertResourceKey", convertResourceKey);
    f("amount", amount);
    f("actionData", actionData);
}

void LevelEvent::Fields(Engine::FieldVisitor& f) {
    f("completed", completed);
    f("sent", sent);
}

// Test and insert in one call: the first call with a new key adds it and returns true, the second
// returns false. Keys are compared exactly, case included.
bool GameSaveData::CheckKnownResources(const std::string& resourceKey) {
    if (std::find(knownResources.begin(), knownResources.end(), resourceKey) != knownResources.end()) return false;
    knownResources.push_back(resourceKey);
    return true;
}

bool GameSaveData::IsObjectDestroyed(const std::string& id) const {
    return std::find(destroyedObjects.begin(), destroyedObjects.end(), id) != destroyedObjects.end();
}

bool GameSaveData::RecordDestroyedObject(const std::string& id) {
    // Keeping ids unique here lets ForgetDestroyedObject remove a single entry to forget an object
    // recorded this way.
    if (IsObjectDestroyed(id)) return false;
    destroyedObjects.push_back(id);
    return true;
}

bool GameSaveData::ForgetDestroyedObject(const std::string& id) {
    auto it = std::find(destroyedObjects.begin(), destroyedObjects.end(), id);
    if (it == destroyedObjects.end()) return false;
    // Erases the first match only; the remaining ids keep their order.
    destroyedObjects.erase(it);
    return true;
}

// A new member of GameSaveData must be listed here to be stored, and its place here sets its place
// in the record.
void GameSaveData::Fields(Engine::FieldVisitor& f) {
    f("resources", resources);
    f("weaponUpgrades", weaponUpgrades);
    f("weapons", weapons);
    f("resourceConversionData", resourceConversionData);
    f("bikeConstructData", bikeConstructData);
    f("resourcePileData", resourcePileData);
    f("objectiveResources", objectiveResources);
    f("completedLevel", completedLevel);
    f("newGame", newGame);
    f("tutorialCompleted", tutorialCompleted);
    f("rateUpPopupShowed", rateUpPopupShowed);
    f("completedObjectives", completedObjectives);
    f("destroyedObjects", destroyedObjects);
    f("knownResources", knownResources);
    f("currentWeaponId", currentWeaponId);
    f("lastCheckpointGuid", lastCheckpointGuid);
    f("bikeCompleted", bikeCompleted);
    f("lastWeaponLevelInfoChecked", lastWeaponLevelInfoChecked);
    f("levelEvents", levelEvents);
}

// The flags default to true, so a fresh record read from data without them has effects, music and
// haptics on.
void SettingsSaveData::Fields(Engine::FieldVisitor& f) {
    f("effectsEnabled", effectsEnabled);
    f("musicEnabled", musicEnabled);
    f("hapticsEnabled", hapticsEnabled);
}

} // namespace Framework
