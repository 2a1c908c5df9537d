// The player's weapon (one per scene) and its visible model. The level decides what it can
// damage and how hard it hits; the saved list of weapons is shared with the game record, so a
// level-up goes straight into the save. The model rides on the player's back while walking and
// moves to the hand while attacking; a level-up swaps its mesh behind a flash.
//
// Sections: levels · upgrades · the model
#pragma once

#include "app/SaveRecords.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
class MeshFilter;
class MeshRenderer;
} // namespace Engine

namespace Framework {

class WeaponConfig;
class WeaponUpgradeConfig;
namespace Infrastructure::Services {
class IBoostsService;
}

// The equipped weapon: its config, its level and that level's config.
struct CurrentWeaponInfo {
    WeaponConfig* config = nullptr;
    int level = 0;
    WeaponUpgradeConfig* levelConfig = nullptr;
};

class WeaponSystem : public Engine::Component {
public:
    static constexpr int MAX_LEVEL_EVENT = 17;     // the level event of the weapon's last level
    static constexpr float VISUALS_DELAY = 0.6f;   // seconds before a level-up's flash
    static constexpr float FLASH_IN = 0.2f;        // seconds; the mesh swaps at its end
    static constexpr float FLASH_OUT = 0.15f;      // seconds
    static constexpr float APPEAR_DURATION = 0.4f; // seconds of the scale-in on an anchor
    static constexpr const char* UPGRADED_NOTIFICATION_DIALOG = "Framework.WeaponUpgradedNotificationDialog";

    Engine::Ref<Engine::MeshRenderer> meshRenderer; // its first material receives "_Flash"
    Engine::Ref<Engine::MeshFilter> meshFilter;     // receives the level's mesh
    Engine::Ref<Engine::GameObject> weaponVfx;      // shown while the player attacks
    Engine::Vector3 pivotOnBack{0};
    Engine::Vector3 pivotInHand{0};

    Engine::Event<> OnLevelUpdated;

    static WeaponSystem* Instance();
    // The database's weapon with that id, or null.
    static WeaponConfig* FindWeapon(const std::string& id);
    // The level of the weapon's first saved entry; 0 without a record or an entry.
    static int SavedLevel(const GameSaveData* record, const std::string& id);

    void Construct(Infrastructure::Services::IBoostsService* boostsService);
    // Takes the saved weapons and the equipped id, shows the level's mesh, and appears on the back.
    virtual void Init();

    // ---- levels
    // The saved list (GameSaveData.weapons itself); empty before Init.
    std::vector<WeaponSaveData>& weapons();
    const std::string& currentWeaponId() const { return weaponId; }
    // Level of the equipped weapon's saved entry; 0 when there is none.
    int CurrentWeaponLevel() const;
    WeaponConfig* currentWeaponConfig() const;
    CurrentWeaponInfo CurrentWeapon() const;
    // The level's damage, doubled while the double-damage boost runs.
    int Damage() const;

    // ---- upgrades
    // False at the highest level, without a next level's config, or when a cost is not covered.
    bool CanUpgrade(const std::string& weaponId) const;
    // The claimed upgrade: level + 1, the action out of the save, the highest-level event, the
    // notification, the new mesh, OnLevelUpdated.
    void UpdateLevel(const WeaponActionData& upgrade);
    // Reports level event 17 when the equipped weapon is at its highest level and the event is
    // marked completed (every call reports again).
    void SendWeaponMaxLvlEvent();
    void Equip(const std::string& weaponId);

    // ---- the model
    // To the hand when attacking starts, to the back when it ends.
    void ToggleWeaponVisual(bool value);
    void AppearOnBack();
    void AppearInHand();
    // After 0.6 s: flash in (0.2 s), the current level's mesh, flash out (0.15 s).
    void UpdateVisuals();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    Infrastructure::Services::IBoostsService* boostsService = nullptr; // the scene container's

private:
    void AppearOnTransform(Engine::Transform* target, const Engine::Vector3& offset);
    void SetFlash(float value);
    bool AtHighestLevel() const;

    std::shared_ptr<GameSaveData> save; // the record whose weapons list this uses
    std::vector<WeaponSaveData> noWeapons;
    std::string weaponId;
};

} // namespace Framework
