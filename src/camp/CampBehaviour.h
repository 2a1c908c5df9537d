// The camp building: the weapon-upgrade bench. Standing at it opens the weapon upgrade dialog;
// its button pays the equipped weapon's next level and starts a timed upgrade, claimed here
// when done (the weapon system then raises the level). One upgrade runs at a time.
#pragma once

#include "camp/BuildingBehaviour.h"
#include "platform/core/Event.h"

namespace Framework {

class WeaponUpgradeConfig;
struct WeaponActionData;

class CampBehaviour : public BuildingBehaviour {
public:
    static constexpr const char* SKIP_TAG = "AD_REWARDED_WEAPON_UPGRADE_SKIP";
    static constexpr const char* DIALOG = "Framework.WeaponUpgradeDialog";

    Engine::Event<> OnShowUpgradeWidget; // each time the camp opens its dialog for the player
    Engine::Event<> OnUpgradeStarted;    // an upgrade is about to be paid

    // The attached upgrade record (inside GameSaveData.weaponUpgrades), or null.
    WeaponActionData* Upgrade() const;
    bool CanBeOpened() const { return canBeOpened; }
    void SetCanBeOpened(bool value) { canBeOpened = value; }
    void SetInteractDistance(float dist) { interactDistance = dist; }

    std::string SkipRewardedAdTag() const override { return SKIP_TAG; }
    std::string_view ActionDialog() const override { return DIALOG; }

    void Init() override;
    void Process() override;
    void StartAction() override;
    bool CanPerformAction() override;
    void CompleteProgress() override;
    void FinishAction() override;

    // Pays the next level's cost, records the upgrade and attaches it.
    void StartUpgrade(const WeaponActionData& record);
    // Level CurrentWeaponLevel + 1 of the equipped weapon (the argument is not consulted).
    WeaponUpgradeConfig* GetWeaponNextLevelConfig(const std::string& weaponId = {}) const;
    void ProcessActionDialogState();

private:
    bool attached = false;
    bool canBeOpened = true;
};

} // namespace Framework
