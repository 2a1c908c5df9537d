// Sections: data · life · hits · editor-time actions
#include "gameplay/ResourceBehaviour.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/PoolableVfx.h"
#include "app/ResourceConfig.h"
#include "app/ScenePools.h"
#include "gameplay/GameFeedback.h"
#include "gameplay/LootDrop.h"
#include "gameplay/LootDropPool.h"
#include "gameplay/MaterialController.h"
#include "platform/animation/AnimationClip.h"
#include "platform/content/Guid.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "publisher/game/BoostsService.h"
#include "publisher/game/InterstitialDialog.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace Framework {

// ---- data ----------------------------------------------------------------------------------
float NormalizedStartingHealth(ResourceDamageLevel level) {
    // The enum's integer value feeds the formula, so renumbering ResourceDamageLevel changes
    // starting health; a value of 3 would give -0.2.
    return 1.0f - 0.4f * static_cast<float>(static_cast<int>(level));
}

void LootDropInfo::Fields(Engine::FieldVisitor& f) { f("amount", amount); }

// Only the effect pool is held through a Ref; the loot pool and boosts service are plain unowned
// pointers that must outlive this resource.
void ResourceBehaviour::Construct(VfxPool* vfx, ILootDropPool* loot, Infrastructure::Services::IBoostsService* boosts) {
    vfxPool = vfx;
    lootDropPool = loot;
    boostsService = boosts;
}

// Empty references and inactive resources do not count, so breaking the last active one on top
// frees this one.
bool ResourceBehaviour::HasActiveStackedResource() const {
    for (const auto& stacked : stackedResources)
        if (ResourceBehaviour* r = stacked.Get(); r && r->gameObject()->activeInHierarchy()) return true;
    return false;
}

// Compares icon pointers, so two resources without an icon match as well, and a list that holds
// this resource itself gives true. Null entries are skipped.
bool ResourceBehaviour::IsDuplicate(const std::vector<ResourceBehaviour*>& resources) const {
    return std::any_of(resources.begin(), resources.end(),
                       [this](const ResourceBehaviour* r) { return r && r->objectIcon.Get() == objectIcon.Get(); });
}

// ---- life ----------------------------------------------------------------------------------
namespace {
bool SavedAsDestroyed(const std::string& id) { return App::gameSaveData && App::gameSaveData->IsObjectDestroyed(id); }
} // namespace

// With health 100 and MediumDamage this sets 60 out of 100. The field health stays the full amount
// and is not lowered by damage here.
void ResourceBehaviour::ResetHealth() {
    float fraction = NormalizedStartingHealth(startingResourceDamageLevel) * static_cast<float>(health);
    SetHealth(Engine::Mathf::RoundToInt(fraction), health);
}

void ResourceBehaviour::Init() {
    // Plugins go first so that they can subscribe to OnInit and OnDie before OnInit is raised at
    // the end of this method.
    for (IResourcePlugin* plugin : GetComponents<IResourcePlugin>())
        plugin->Init(this);
    SetLevel(level);
    ResetHealth();
    SetActiveModel(HealthFraction());
    // Without an Id the object cannot be looked up in the save, so it stays active. OnInit is
    // raised in every case, and a listener can tell a destroyed object by its being inactive.
    if (Id.empty())
        Engine::Log::Error("GUID NOT SET", this);
    else if (SavedAsDestroyed(Id))
        gameObject()->SetActive(false);
    OnInit.Raise();
}

// The hit's state is made before the first hit, which then allocates nothing.
void ResourceBehaviour::Start() {
    Destructable::Start();
    if (Engine::AnimationPlayer* player = animationPlayer.Get()) player->Prepare(hitClip.clip.Get());
}

// The save is written only if the Id was really taken off the destroyed list. Health is reset
// before the mesh, which is chosen from it, and activation comes last so that the object appears
// already restored.
void ResourceBehaviour::Respawn() {
    if (App::gameSaveData && !Id.empty() && App::gameSaveData->ForgetDestroyedObject(Id)) App::SaveGame();
    ResetHealth();
    SetActiveModel(HealthFraction());
    for (LootDropInfo& loot : lootDropInfo)
        loot.SetDropped(false);
    gameObject()->SetActive(true);
}

void ResourceBehaviour::SetLocked(bool value, bool doAnimation) {
    ToggleDamageable(!value);
    if (MaterialController* controller = materialController.Get()) controller->SetLocked(value, doAnimation);
}

// ---- hits ----------------------------------------------------------------------------------
void ResourceBehaviour::GetHit(HitInfo hitInfo) {
    if (!CanBeDamaged()) return;
    if (Engine::AnimationPlayer* player = animationPlayer.Get(); player && hitClip.clip)
        player->Play(hitClip.clip.Get(), hitClip.fadeDuration, 0.0f);
    if (Engine::ParticleSystem* vfx = hitVfx.Get()) vfx->Play();
    MaterialController* controller = materialController.Get();
    // An equal level is enough. The shake and hit effect above play for a weak weapon too; only
    // the flash variant, the damage and the notice depend on the level.
    if (hitInfo.dealerLevel >= Level()) {
        if (controller) controller->HitFlash(true, HIT_FLASH_TIME);
        TakeDamage(hitInfo.damage);
    } else {
        if (controller) controller->HitFlash(false, HIT_FLASH_TIME);
        ShowTooLowLevelInfo();
    }
}

// Zero or negative damage changes nothing but still plays the hit sound. Health must drop before
// the mesh and loot are chosen, since both read the new HealthFraction.
void ResourceBehaviour::TakeDamage(int damage) {
    if (damage > 0) {
        Destructable::TakeDamage(damage);
        if (VfxPool* pool = vfxPool.Get())
            if (HitSparkVfx* spark = pool->Take<HitSparkVfx>()) spark->Setup(transform()->position());
        SetActiveModel(HealthFraction());
        DropLoot();
    }
    if (ResourceConfig* config = resourceConfig.Get())
        GameFeedback::Play3D(config->hitSound.Get(), transform()->position());
}

void ResourceBehaviour::DropLoot() {
    if (lootDropInfo.size() < 3 || MaxHealth() <= 0) return;
    float f = HealthFraction();
    float s = NormalizedStartingHealth(startingResourceDamageLevel);
    int entry = -1;
    // The deepest threshold is tested first, so one call pays out one entry at most. The test on s
    // rules out thresholds the object started at or below: with s = 0.6 a fall to 0.5 gives
    // nothing, 0.25 gives entry 1 and 0 gives entry 2.
    if (f <= 0.0f)
        entry = 2;
    else if (f < 0.3f && s > 0.3f)
        entry = 1;
    else if (f < 0.6f && s > 0.6f)
        entry = 0;
    if (entry < 0) return;
    LootDropInfo& loot = lootDropInfo[static_cast<std::size_t>(entry)];
    if (loot.dropped()) return;
    int n = loot.amount;
    if (boostsService && boostsService->DoubleResourceEnabled().enabled) n *= 2;
    ResourceConfig* config = resourceConfig.Get();
    if (!lootDropPool || !config) {
        Engine::Log::Error("Resource object " + GetName() + " can't throw loot: no loot pool or resource", this);
    } else {
        Engine::Vector3 at = transform()->position() + Engine::Vec3::Up * LOOT_SPAWN_HEIGHT;
        // The boost has doubled n by now, so an amount of 3 makes 6 drops. When the pool hands out
        // null, that drop is skipped.
        for (int i = 0; i < n; ++i)
            if (LootDrop* drop = lootDropPool->Take()) drop->Setup(at, config->key);
    }
    // Marked in the error case too, so a missing pool or config is logged once per threshold and
    // not on every later hit.
    loot.SetDropped(true);
}

// Does not call the base version; that waits for FinishDeath. The Ref lets the delayed call do
// nothing if the resource has been destroyed meanwhile.
void ResourceBehaviour::Die() {
    Engine::Ref<ResourceBehaviour> self(this);
    Async::Delay(DEATH_DELAY, [self] {
        if (self) self->Break();
    });
}

void ResourceBehaviour::Break() {
    Engine::Vector3 position = transform()->position();
    ResourceConfig* config = resourceConfig.Get();
    if (config && config->destroyedVfx) {
        VfxPool* pool = vfxPool.Get();
        Engine::GameObject* copy =
            Engine::Instantiate(*config->destroyedVfx->gameObject(), pool ? pool->transform() : nullptr);
        if (PoolableVfx* vfx = copy ? copy->GetComponent<PoolableVfx>() : nullptr) vfx->Setup(position);
    }
    if (config) GameFeedback::Play3D(config->destroySound.Get(), position);

    Engine::AnimationPlayer* player = animationPlayer.Get();
    Engine::AnimationPlayerState* state =
        player && deathClip.clip ? player->Play(deathClip.clip.Get(), deathClip.fadeDuration, 0.0f) : nullptr;
    // A looping clip cannot be relied on to end, so only a non-looping one may postpone
    // FinishDeath. Any handler from an earlier death is removed first, so one end does not finish
    // the resource twice.
    if (state && !state->IsLooping()) {
        Engine::Ref<ResourceBehaviour> self(this);
        if (deathState && deathEndHandle) deathState->OnEnd.Remove(deathEndHandle);
        deathState = state;
        deathEndHandle = state->OnEnd.Add([self] {
            if (self) self->FinishDeath();
        });
    }

    // Recorded before the clip has finished, so quitting during the animation still leaves the
    // object broken in the save.
    if (App::gameSaveData && !Id.empty() && App::gameSaveData->RecordDestroyedObject(Id)) App::SaveGame();
    if (App::gameSaveData && App::gameSaveData->tutorialCompleted)
        if (UIManager* ui = UIManager::Instance())
            if (InterstitialDialog* interstitial = ui->GetDialog<InterstitialDialog>())
                interstitial->DisplayInterstitial();

    // With no player, no clip or a looping clip nothing will call back, so the death is finished
    // here, after the save.
    if (!state || state->IsLooping()) FinishDeath();
}

// Reached from the clip's end or straight from Break. The handler and state are cleared before the
// base Die, so whatever that triggers finds no death clip pending.
void ResourceBehaviour::FinishDeath() {
    if (deathState && deathEndHandle) deathState->OnEnd.Remove(deathEndHandle);
    deathState = nullptr;
    deathEndHandle = 0;
    Destructable::Die();
    gameObject()->SetActive(false);
}

void ResourceBehaviour::SetActiveModel(float healthNormalized) {
    Engine::MeshFilter* filter = cachedMeshFilter.Get();
    Engine::SkinnedMeshRenderer* skinned = cachedSkinnedMeshRenderer.Get();
    if (!filter && !skinned) return;
    // The bounds are exclusive: exactly 0.6 selects mesh 1 and exactly 0.3 selects mesh 2. If the
    // list is too short for the index, the current mesh stays.
    std::size_t index = healthNormalized > 0.6f ? 0 : healthNormalized > 0.3f ? 1 : 2;
    if (index >= healthMeshes.size()) return;
    Engine::Mesh* mesh = healthMeshes[index].Get();
    if (filter) filter->SetMesh(mesh);
    if (skinned) skinned->sharedMesh = mesh;
}

// ---- editor-time actions -------------------------------------------------------------------
void ResourceBehaviour::SetGUID() {
    // An existing Id is kept because the save finds destroyed objects by it; a new one would make
    // a broken object come back.
    if (world() || !Id.empty()) return;
    Id = Engine::NewGuid();
    Engine::Log::Error("New guid set for object", this);
}

// Without a visual object both caches become null, and SetActiveModel then does nothing.
void ResourceBehaviour::SET() {
    Engine::GameObject* visual = visualMeshObject.Get();
    cachedMeshFilter = visual ? visual->GetComponent<Engine::MeshFilter>() : nullptr;
    cachedSkinnedMeshRenderer = visual ? visual->GetComponent<Engine::SkinnedMeshRenderer>() : nullptr;
}

// The drop flags, the death clip's state and the constructed services are not visited; they exist
// only at run time.
void ResourceBehaviour::Fields(Engine::FieldVisitor& f) {
    Destructable::Fields(f);
    f("objectIcon", objectIcon);
    f("level", level);
    f("health", health);
    f("startingResourceDamageLevel", startingResourceDamageLevel);
    f("lootDropInfo", lootDropInfo);
    f("resourceConfig", resourceConfig);
    f("animationPlayer", animationPlayer);
    f("hitVfx", hitVfx);
    f("hitClip", hitClip);
    f("deathClip", deathClip);
    f("visualMeshObject", visualMeshObject);
    f("healthMeshes", healthMeshes);
    f("stackedResources", stackedResources);
    f("materialController", materialController);
    f.Guid("Id", Id);
    f("cachedMeshFilter", cachedMeshFilter);
    f("cachedSkinnedMeshRenderer", cachedSkinnedMeshRenderer);
}

} // namespace Framework
