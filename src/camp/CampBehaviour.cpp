/*
 * Runs the weapon upgrade from payment to claim around one record in the save data. StartAction
 * checks and builds the record, StartUpgrade pays and stores it, and Process feeds it each frame
 * to the base progression, which calls CompleteProgress when time is up. FinishAction then hands a
 * copy to the weapon system. The attached flag gates Upgrade, so a record in the save list counts
 * only after Init or StartUpgrade has set the flag.
 */
#include "camp/CampBehaviour.h"

#include "app/App.h"
#include "app/ResourceConfig.h"
#include "app/ResourceLedger.h"
#include "app/WeaponConfig.h"
#include "gameplay/WeaponSystem.h"
#include "hud/GameplayDialog.h"
#include "platform/core/Log.h"
#include "platform/routines/RoutineScheduler.h"
#include "ui/FloatingDialog.h"
#include "ui/UIManager.h"

namespace Framework {
namespace {
constexpr const char* NO_UPGRADE = "Upgrade is null";
} // namespace

WeaponActionData* CampBehaviour::Upgrade() const {
    if (!attached || !App::gameSaveData) return nullptr;
    // The result points into the vector, so it holds only until records are added or removed;
    // callers fetch it anew instead of storing it.
    for (WeaponActionData& record : App::gameSaveData->weaponUpgrades)
        if (record.actionData.buildingId == Id) return &record;
    return nullptr;
}

WeaponUpgradeConfig* CampBehaviour::GetWeaponNextLevelConfig(const std::string&) const {
    WeaponSystem* weapon = WeaponSystem::Instance();
    WeaponConfig* config = weapon ? weapon->currentWeaponConfig() : nullptr;
    // At level 2 this asks for level 3. The result can be null, and callers must handle that.
    return config ? config->GetLevel(weapon->CurrentWeaponLevel() + 1) : nullptr;
}

void CampBehaviour::Init() {
    BuildingBehaviour::Init();
    canBeOpened = true;
    attached = false;
    if (!App::gameSaveData) return;
    for (WeaponActionData& record : App::gameSaveData->weaponUpgrades) {
        if (record.actionData.buildingId != Id) continue;
        attached = true;
        WeaponUpgradeConfig* next = GetWeaponNextLevelConfig(record.weaponId);
        // The duration is looked up again from the config on load. With no next level it is 0,
        // which the progression reads as already done.
        actionDuration = next ? next->upgradeDuration : 0;
        ShowProgressWidget();
        break;
    }
}

void CampBehaviour::Process() {
    if (!DialogsReady()) return;
    ProcessActionDialogState();
    if (WeaponActionData* record = Upgrade()) ProcessActionProgression(record->actionData);
}

void CampBehaviour::ProcessActionDialogState() {
    FloatingDialog* dialog = buildingActionDialog.Get();
    if (!dialog) return;
    // Progress comes from the previous frame, because Process updates it after this step. A new
    // record whose progress is still 0 does not count as busy yet.
    bool busy = Upgrade() && actionProgress > 0.0f;
    bool near = PlayerInRange(interactDistance);
    bool active = dialog->IsActive();
    if (!busy && near && !active && !UpgradeNotificationActive() && canBeOpened) {
        dialog->Open();
        dialog->SetTarget(this);
        OnShowUpgradeWidget.Raise();
    } else if ((busy || !near) && active) {
        dialog->Close();
    }
}

bool CampBehaviour::CanPerformAction() {
    WeaponSystem* weapon = WeaponSystem::Instance();
    return weapon && weapon->CanUpgrade(weapon->currentWeaponId());
}

void CampBehaviour::StartAction() {
    WeaponSystem* weapon = WeaponSystem::Instance();
    if (!weapon || Upgrade()) return;
    std::string weaponId = weapon->currentWeaponId();
    if (!weapon->CanUpgrade(weaponId)) return;
    // Raised before StartUpgrade spends anything, so listeners still see the resources unspent.
    OnUpgradeStarted.Raise();
    WeaponActionData record;
    record.weaponId = weaponId;
    record.actionData.buildingId = Id;
    record.actionData.startTime = NowText();
    StartUpgrade(record);

    // The level rises only at the claim, so this is still the config whose cost was just paid.
    WeaponUpgradeConfig* next = GetWeaponNextLevelConfig(weaponId);
    UIManager* ui = UIManager::Instance();
    auto* hud = ui ? ui->GetDialog<GameplayDialog>() : nullptr;
    if (next && hud)
        Engine::StartRoutine(*this, hud->MoveCurrencyUIToWorldPos(next->upgradeResources, transform(), nullptr));
}

void CampBehaviour::StartUpgrade(const WeaponActionData& record) {
    WeaponUpgradeConfig* config = GetWeaponNextLevelConfig(record.weaponId);
    // Leaving before the first Spend keeps resources from being taken when no record could be
    // stored. Affordability is not tested here; StartAction does that through CanUpgrade
    // beforehand.
    if (!config || !App::gameSaveData) return;
    for (const UpgradeResources& cost : config->upgradeResources)
        if (cost.resource) ResourceLedger::Spend(cost.resource->key, cost.amount);
    App::gameSaveData->weaponUpgrades.push_back(record);
    // Saving after both the payments and the new record puts the two into the same save.
    App::SaveGame();
    attached = true;
    actionDuration = config->upgradeDuration;
    ShowProgressWidget();
}

void CampBehaviour::CompleteProgress() {
    WeaponActionData* record = Upgrade();
    if (!record) {
        Engine::Log::Error(NO_UPGRADE, this);
        return;
    }
    WeaponUpgradeConfig* next = GetWeaponNextLevelConfig(record->weaponId);
    // This sets isCompleted, which keeps the progression from calling this method again on the
    // next frame and queuing a second notification.
    MarkCompleted(record->actionData, next ? next->upgradeDuration : 0);
    App::SaveGame();
    EnqueueCompletedNotification(next ? next->weaponSprite.Get() : nullptr, "WEAPON", "UPGRADE COMPLETED");
}

void CampBehaviour::FinishAction() {
    WeaponActionData* record = Upgrade();
    if (!record) {
        Engine::Log::Error(NO_UPGRADE, this);
        return;
    }
    BuildingBehaviour::FinishAction();
    WeaponActionData claimed = *record; // UpdateLevel removes the record from the save list
    // Cleared before UpdateLevel, so Upgrade already returns null while the weapon system handles
    // the claim.
    attached = false;
    if (WeaponSystem* weapon = WeaponSystem::Instance()) weapon->UpdateLevel(claimed);
}

} // namespace Framework
