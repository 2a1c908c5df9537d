/*
 * Handles resources placed by hand in a level. Init compares the item's Id with the save and hides
 * it if it was taken before; the player's touch records the Id, saves, and then calls PickUp for
 * the effect, the HUD flight and the later credit.
 */
#include "gameplay/LootResource.h"

#include "app/App.h"
#include "app/Constants.h"
#include "app/LiveResources.h"
#include "app/PoolableVfx.h"
#include "app/ResourceConfig.h"
#include "app/ScenePools.h"
#include "gameplay/GameFeedback.h"
#include "gameplay/LootDrop.h"
#include "platform/content/Guid.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

namespace Framework {

void LootResource::Construct(VfxPool* pool) { vfxPool = pool; }

void LootResource::Init() {
    if (Id.empty()) {
        Engine::Log::Error("GUID NOT SET", this);
    } else if (App::gameSaveData && App::gameSaveData->IsObjectDestroyed(Id)) {
        gameObject()->SetActive(false);
    }
    // The item's own config supplies only the key; the sprite comes from the config found under
    // that key. With no config the sprite is cleared.
    ResourceConfig* config = resourceConfig ? LiveResources::FindConfig(resourceConfig->key) : nullptr;
    SetSprite(config ? config->sprite.Get() : nullptr);
    if (Engine::SpriteRenderer* sprite = spriteRenderer.Get())
        sprite->transform()->SetEulerAngles({GameFeedback::CameraPitch(), 0, 0});
}

void LootResource::SetSprite(Engine::Sprite* sprite) {
    if (Engine::SpriteRenderer* r = spriteRenderer.Get()) r->sprite = sprite;
}

void LootResource::OnTriggerEnter(Engine::Collider* other) {
    // Inactive items are refused, so an item that PickUp has already hidden can't be collected
    // again.
    if (!other || other->gameObject()->layer != Constants::PLAYER_LAYER || !gameObject()->activeInHierarchy()) return;
    // The game is saved only if the Id was actually recorded. An item without an Id skips this
    // step and is still picked up.
    if (App::gameSaveData && !Id.empty() && App::gameSaveData->RecordDestroyedObject(Id)) App::SaveGame();
    PickUp();
}

void LootResource::PickUp() {
    Engine::Vector3 position = transform()->position();
    if (VfxPool* pool = vfxPool.Get())
        if (LootDropVfx* puff = pool->Take<LootDropVfx>()) puff->Setup(position);
    if (ResourceConfig* config = resourceConfig.Get()) {
        // Copied so that the arrival callback depends neither on this item nor on its config.
        std::string key = config->key;
        GameFeedback::FlyToHud(position, key, LootDrop::FLY_TO_HUD_DURATION,
                               [key] { GameFeedback::CreditCollectedUnit(key); });
    }
    gameObject()->SetActive(false);
}

void LootResource::SetGUID() {
    // An existing Id is kept, because saves refer to it: a new one would bring a collected item
    // back.
    if (world() || !Id.empty()) return;
    Id = Engine::NewGuid();
    Engine::Log::Error("New guid set for object", this);
}

void LootResource::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("spriteRenderer", spriteRenderer);
    f("resourceConfig", resourceConfig);
    f.Guid("Id", Id);
}

} // namespace Framework
