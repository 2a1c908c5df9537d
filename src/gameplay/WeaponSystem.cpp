// Sections: instance · levels · upgrades · the model
#include "gameplay/WeaponSystem.h"

#include "app/App.h"
#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"
#include "app/WeaponConfig.h"
#include "gameplay/PlayerAnimationBehaviour.h"
#include "gameplay/PlayerBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "publisher/Pallix.h"
#include "publisher/game/BoostsService.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace Framework {
namespace {
// Set by the first component to wake and cleared when that same component is destroyed.
Engine::Ref<WeaponSystem> instance;
} // namespace

WeaponConfig* WeaponSystem::FindWeapon(const std::string& id) {
    DatabaseConfig* db = AppBase::Database();
    if (!db) return nullptr;
    for (auto& w : db->weapons)
        if (w && w->Id == id) return w.Get();
    return nullptr;
}

int WeaponSystem::SavedLevel(const GameSaveData* record, const std::string& id) {
    if (!record) return 0;
    for (const WeaponSaveData& w : record->weapons)
        if (w.id == id) return w.level;
    return 0;
}

// ---- instance ------------------------------------------------------------------------------
WeaponSystem* WeaponSystem::Instance() { return instance.Get(); }

void WeaponSystem::Construct(Infrastructure::Services::IBoostsService* service) { boostsService = service; }

void WeaponSystem::Awake() {
    // IsAlive lets a new component take over from one that is already on its way out. A true
    // duplicate removes itself and returns before it can replace the instance.
    if (WeaponSystem* existing = instance.Get(); existing && existing != this && Engine::IsAlive(existing)) {
        Engine::Log::Error("WeaponSystem already exists, deleting this component", this);
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
}

void WeaponSystem::OnDestroy() {
    // A duplicate removed by Awake also ends up here and must leave the first component's
    // registration alone.
    if (instance.Get() == this) instance = nullptr;
}

void WeaponSystem::Init() {
    // The record and the id come first, because CurrentWeapon below reads both. The mesh is set
    // directly here, without the delay and flash of UpdateVisuals.
    save = App::gameSaveData;
    weaponId = save ? save->currentWeaponId : std::string();
    if (WeaponUpgradeConfig* level = CurrentWeapon().levelConfig; level && meshFilter)
        meshFilter->SetMesh(level->model.Get());
    AppearOnBack();
}

// ---- levels --------------------------------------------------------------------------------
std::vector<WeaponSaveData>& WeaponSystem::weapons() { return save ? save->weapons : noWeapons; }

int WeaponSystem::CurrentWeaponLevel() const { return SavedLevel(save.get(), weaponId); }

WeaponConfig* WeaponSystem::currentWeaponConfig() const { return FindWeapon(weaponId); }

CurrentWeaponInfo WeaponSystem::CurrentWeapon() const {
    CurrentWeaponInfo info;
    info.config = currentWeaponConfig();
    info.level = CurrentWeaponLevel();
    // Level numbers index the levels list, so with 5 entries levels 0 to 4 have a config. At level
    // 5 levelConfig stays null, which callers must check.
    if (info.config && info.level < static_cast<int>(info.config->levels.size()))
        info.levelConfig = info.config->GetLevel(info.level);
    return info;
}

int WeaponSystem::Damage() const {
    WeaponUpgradeConfig* level = CurrentWeapon().levelConfig;
    int damage = level ? level->damage : 0;
    // Without a boosts service the damage stays single. A level worth 30 gives 60 while the boost
    // is on; a level without a config gives 0 either way.
    bool doubled = boostsService && boostsService->DoubleDamageEnabled().enabled;
    return damage * (doubled ? 2 : 1);
}

bool WeaponSystem::AtHighestLevel() const {
    WeaponConfig* config = currentWeaponConfig();
    return config && CurrentWeaponLevel() == config->MaxLevel();
}

// ---- upgrades ------------------------------------------------------------------------------
bool WeaponSystem::CanUpgrade(const std::string& id) const {
    WeaponConfig* config = FindWeapon(id);
    if (!config || !save) return false;
    int level = SavedLevel(save.get(), id);
    // Refusing the last level here keeps the lookup of level + 1 below within the config's range.
    if (level >= config->MaxLevel()) return false;
    WeaponUpgradeConfig* next = config->GetLevel(level + 1);
    if (!next) return false;
    // Each cost must be covered, and an exact match is enough: holding 50 pays a cost of 50. This
    // is a check alone and takes nothing from the player.
    for (const UpgradeResources& cost : next->upgradeResources) {
        if (!cost.resource) return false;
        Resource* held = App::GetResource(cost.resource->key);
        if (!held || held->Amount() < cost.amount) return false;
    }
    return true;
}

// The new level is written and saved before the dialog, the visuals and OnLevelUpdated, so
// listeners that read CurrentWeapon see the raised level. Without a save record nothing happens,
// not even the notification.
void WeaponSystem::UpdateLevel(const WeaponActionData& upgrade) {
    if (!save) return;
    for (WeaponSaveData& w : save->weapons)
        if (w.id == upgrade.weaponId) {
            ++w.level;
            break;
        }
    auto& running = save->weaponUpgrades;
    // The running action is matched by weapon, building and start time, so the caller may pass a
    // copy. It may also pass the stored element itself, since upgrade is not read after the erase.
    auto it = std::find_if(running.begin(), running.end(), [&](const WeaponActionData& a) {
        return a.weaponId == upgrade.weaponId && a.actionData.buildingId == upgrade.actionData.buildingId &&
               a.actionData.startTime == upgrade.actionData.startTime;
    });
    if (it != running.end()) running.erase(it);
    App::SaveGame();

    // Level events count from 1 and the list from 0, so event 17 sits at index 16 and the list
    // must hold at least 17 entries.
    if (AtHighestLevel() && static_cast<int>(save->levelEvents.size()) >= MAX_LEVEL_EVENT) {
        save->levelEvents[MAX_LEVEL_EVENT - 1].completed = true;
        Engine::Log::Warning("Level Event Completed:" + std::to_string(MAX_LEVEL_EVENT));
        SendWeaponMaxLvlEvent();
    }
    if (UIManager* ui = UIManager::Instance()) ui->OpenDialog(UPGRADED_NOTIFICATION_DIALOG);
    UpdateVisuals();
    OnLevelUpdated.Raise();
}

void WeaponSystem::SendWeaponMaxLvlEvent() {
    // The same conditions are tested again because this method is public and can be called without
    // UpdateLevel.
    if (!AtHighestLevel() || !save || static_cast<int>(save->levelEvents.size()) < MAX_LEVEL_EVENT) return;
    LevelEvent& event = save->levelEvents[MAX_LEVEL_EVENT - 1];
    if (event.completed) {
        Engine::Log::Warning("Level Event Sent:" + std::to_string(MAX_LEVEL_EVENT));
        event.sent = true;
        PallixSpace::Pallix::LevelComplete(MAX_LEVEL_EVENT, "");
    }
    // Stores the sent flag; the save also runs when the event was not yet completed and nothing
    // was reported.
    App::SaveGame();
}

void WeaponSystem::Equip(const std::string& id) {
    // The id changes before the visuals start, since the mesh is looked up from it when the flash
    // peaks, 0.8 s later.
    weaponId = id;
    UpdateVisuals();
}

// ---- the model -----------------------------------------------------------------------------
void WeaponSystem::SetFlash(float value) {
    Engine::MeshRenderer* renderer = meshRenderer.Get();
    if (!renderer) return;
    if (Engine::Material* material = renderer->material()) material->SetFloat("_Flash", value);
}

void WeaponSystem::UpdateVisuals() {
    // The steps run after this call has returned, so they hold a Ref and do nothing once the
    // component is gone.
    Engine::Ref<WeaponSystem> self(this);
    auto flash = [self](float v) {
        if (self) self->SetFlash(v);
    };
    // The mesh swaps at 0.6 + 0.2 = 0.8 s, when _Flash has reached 1 and hides the change, and the
    // whole sequence ends at 0.95 s. The level is read at the swap, not at the call, so the mesh
    // shown is that of the level held at that moment.
    Engine::Sequence::Create()
        .AppendInterval(VISUALS_DELAY)
        .Append(Engine::Tween::Value(0.0f, 1.0f, FLASH_IN, flash))
        .AppendCallback([self] {
            if (!self) return;
            WeaponUpgradeConfig* level = self->CurrentWeapon().levelConfig;
            if (level && self->meshFilter) self->meshFilter->SetMesh(level->model.Get());
        })
        .Append(Engine::Tween::Value(1.0f, 0.0f, FLASH_OUT, flash))
        .SetTarget(this);
}

void WeaponSystem::AppearOnTransform(Engine::Transform* target, const Engine::Vector3& offset) {
    if (!target) return;
    Engine::Transform* t = transform();
    // A scale-in left from the previous anchor would otherwise fight the new one over the same
    // scale.
    Engine::KillTweens(t);
    t->SetParent(target, false);
    t->SetLocalPositionAndRotation(Engine::Vector3(0), Engine::IdentityRotation());
    t->SetLocalScale(Engine::Vector3(1));
    t->SetLocalScale(Engine::Vector3(0));
    // The offset is a pivot in the anchor's space, so it is subtracted: a pivot of (0, 0.2, 0)
    // puts the model at (0, -0.2, 0). It must follow the reset above, which zeroes the position.
    t->SetLocalPosition(-offset);
    Engine::Tween::Scale(*t, 1.0f, APPEAR_DURATION).SetEase(Engine::Ease::OutBack);
}

void WeaponSystem::AppearOnBack() {
    if (PlayerBehaviour* player = PlayerBehaviour::Instance())
        AppearOnTransform(player->WeaponBackTransform(), pivotOnBack);
}

void WeaponSystem::AppearInHand() {
    if (PlayerBehaviour* player = PlayerBehaviour::Instance())
        AppearOnTransform(player->WeaponHandTransform(), pivotInHand);
}

void WeaponSystem::ToggleWeaponVisual(bool value) {
    PlayerBehaviour* player = PlayerBehaviour::Instance();
    if (!player) return;
    // The current parent serves as the state. Asking for the hand while already there changes
    // nothing, so repeated calls do not restart the scale-in, and a weapon on neither anchor is
    // left alone.
    Engine::Transform* parent = transform()->parent();
    if (value && parent && parent == player->WeaponBackTransform())
        AppearInHand();
    else if (!value && parent && parent == player->WeaponHandTransform())
        AppearOnBack();
}

void WeaponSystem::Update() {
    Engine::GameObject* vfx = weaponVfx.Get();
    if (!vfx) return;
    // The attack state the player keeps is its animation behaviour's.
    PlayerBehaviour* player = PlayerBehaviour::Instance();
    PlayerAnimationBehaviour* animation = player ? player->AnimationBehaviour() : nullptr;
    bool attacking = animation && animation->IsAttacking();
    // SetActive is called just on a change of state, not every frame.
    if (vfx->activeSelf() != attacking) vfx->SetActive(attacking);
}

void WeaponSystem::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("meshRenderer", meshRenderer);
    f("meshFilter", meshFilter);
    f("weaponVfx", weaponVfx);
    f("pivotOnBack", pivotOnBack);
    f("pivotInHand", pivotInHand);
}

} // namespace Framework
