/*
 * Init gathers the chunk's resources and material controllers, takes the starting state from the
 * objective and subscribes to its completion. Every change of state then runs through SetUnlock,
 * which handles the overlay and padlock and passes the lock on to SetLocked for the objects. The
 * object list must be filled before Init, because the resource list and the added controllers are
 * built only there.
 */
#include "objectives/MapChunk.h"

#include "app/AppBase.h"
#include "app/DatabaseConfig.h"
#include "app/DecorationConfig.h"
#include "camp/ResourcePile.h"
#include "gameplay/MaterialController.h"
#include "gameplay/ResourceBehaviour.h"
#include "objectives/Objective.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "publisher/Pallix.h"
#include "publisher/PallixConfig.h"

namespace Framework {
namespace {
const DecorationConfig* Decoration() {
    DatabaseConfig* db = AppBase::Database();
    return db ? db->decorationConfig.Get() : nullptr;
}

// Fades from the present alpha, so an already invisible sprite runs from 0 to 0. The reference is
// tested at each step because the renderer may be gone before the tween ends.
void FadeOut(Engine::SpriteRenderer* renderer, float duration) {
    if (!renderer) return;
    Engine::Ref<Engine::SpriteRenderer> r(renderer);
    Engine::Color start = renderer->color;
    Engine::Tween::Value(start.a, 0.0f, duration,
                         [r](float a) {
                             if (r) r->color.a = a;
                         })
        .SetEase(Engine::Ease::OutSine)
        .SetTarget(renderer);
}
} // namespace

void MapChunk::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("lockedAreaHolder", lockedAreaHolder);
    f("lockedSpriteRenderer", lockedSpriteRenderer);
    f("padlockSpriteRenderer", padlockSpriteRenderer);
    f("completeObjectiveToUnlock", completeObjectiveToUnlock);
    f("chunkObjects", chunkObjects);
}

void MapChunk::Init() {
    // Cleared so that a repeated Init does not list a resource twice.
    chunkResources.clear();
    for (const auto& object : chunkObjects) {
        if (!object) continue;
        // SetLocked reaches an object's look only through this component; without it a plain prop
        // would keep its normal look while locked.
        if (!object->GetComponent<MaterialController>()) object->AddComponent<MaterialController>();
        if (auto* resource = object->GetComponent<ResourceBehaviour>()) chunkResources.push_back(resource);
    }
    if (Objective* objective = completeObjectiveToUnlock.Get()) {
        // The holder is only ever switched on; unlocking fades the two sprites and leaves it
        // active.
        if (!objective->Completed() && lockedAreaHolder) lockedAreaHolder->SetActive(true);
        SetUnlock(objective->Completed(), false);
        Engine::Ref<MapChunk> self(this);
        objective->OnObjectiveCompleted.Add([self] {
            if (self) self->SetUnlock(true, true);
        });
    } else {
        // A chunk without an objective is open from the start.
        SetUnlock(true, false);
    }
    SetupResourcePiles();
}

void MapChunk::SetUnlock(bool unlocked, bool doAnimation) {
    SetLocked(!unlocked, doAnimation);
    const DecorationConfig* deco = Decoration();
    // Zero when no animation is wanted or the decoration config is missing.
    float d = doAnimation && deco ? deco->chunkUnlockAnimationTime : 0.0f;
    if (unlocked) {
        FadeOut(lockedSpriteRenderer.Get(), d);
        FadeOut(padlockSpriteRenderer.Get(), d);
    } else if (deco) {
        // Assigning the whole colour also replaces the alpha that an earlier fade took down to 0.
        if (lockedSpriteRenderer) lockedSpriteRenderer->color = deco->chunkPlaneHiddenColor;
        if (padlockSpriteRenderer) padlockSpriteRenderer->color = deco->chunkObjectsPadlockColor;
    }
}

void MapChunk::SetLocked(bool value, bool doAnimation) {
    locked = value;
    // The list comes from Init; before that, only the flag and any existing controllers change.
    for (ResourceBehaviour* resource : chunkResources)
        resource->SetLocked(value, false);
    // Every chunk object's own controller carries the look, so a resource and a plain prop of
    // the chunk tint and fade alike.
    for (const auto& object : chunkObjects)
        if (object)
            if (auto* controller = object->GetComponent<MaterialController>()) controller->SetLocked(value, doAnimation);
}

void MapChunk::SetupResourcePiles() {
    // Asked once, during Init. An ad that becomes available later does not bring the piles back.
    if (PallixSpace::Pallix::RewardedAvailable(PallixSpace::PallixConfig::AD_REWARDED_RESOURCE_PILE)) return;
    for (ResourcePile* pile : GetComponentsInChildren<ResourcePile>(true))
        pile->gameObject()->SetActive(false);
}

void MapChunk::Update() {
    // Developer keys: unlock and lock again.
    Engine::World* w = world();
    if (!w) return;
    auto& input = Engine::Input::Of(*w);
    // The keys leave the objective untouched, so the next Init goes by its completion again.
    if (input.GetKeyDown(Engine::KeyCode::R)) SetUnlock(true, true);
    if (input.GetKeyDown(Engine::KeyCode::T)) SetUnlock(false, true);
}

} // namespace Framework
