/*
 * Runs a loot drop from throw to collection. Setup places and dresses the item and calls Drop to
 * throw it; the first contact with the ground leads to PickUp, which starts the HUD flight, hides
 * the item and raises OnPickup. The same object is used again for later drops, so Setup must reset
 * whatever the last use left behind.
 */
#include "gameplay/LootDrop.h"

#include "app/Constants.h"
#include "app/LiveResources.h"
#include "app/PoolableVfx.h"
#include "app/ResourceConfig.h"
#include "app/ScenePools.h"
#include "gameplay/GameFeedback.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SpriteRenderer.h"

namespace Framework {

void LootDrop::Construct(VfxPool* pool) { vfxPool = pool; }

void LootDrop::Setup(const Engine::Vector3& spawnPosition, const std::string& key) {
    transform()->SetPosition(spawnPosition);
    gameObject()->layer = Constants::LOOT_LAYER;
    Key = key;
    if (Engine::SpriteRenderer* sprite = spriteRenderer.Get()) {
        ResourceConfig* config = LiveResources::FindConfig(key);
        // An unknown key clears the sprite, so a recycled drop doesn't show its previous resource.
        sprite->sprite = config ? config->sprite.Get() : nullptr;
    }
    transform()->SetEulerAngles({GameFeedback::CameraPitch(), 0, 0});
    Drop();
}

// For rx 2, rz 3, flip 1 and force 10 the result is (-20, 100, -30). The upward part is never
// negated.
Engine::Vector3 LootDrop::ThrowForce(float rx, float rz, int flip, int force) {
    float f = static_cast<float>(force);
    Engine::Vector3 v(rx * f, 10.0f * f, rz * f);
    if (flip == 1) {
        v.x = -v.x;
        v.z = -v.z;
    }
    return v;
}

void LootDrop::Drop() {
    float rx = Engine::Random::Range(0.5f, 5.0f);
    float rz = Engine::Random::Range(0.5f, 5.0f);
    int flip = Engine::Random::Range(0, 2);
    if (Engine::Rigidbody* body = rigidBody.Get()) {
        // A recycled drop keeps nothing of its last flight.
        body->SetVelocity(Engine::Vector3(0));
        body->SetAngularVelocity(Engine::Vector3(0));
        body->AddForce(ThrowForce(rx, rz, flip, dropForce), Engine::ForceMode::Force);
    }
    GameFeedback::Play3D(GameFeedback::LootDropSpawnSound(), transform()->position());
}

void LootDrop::OnCollisionEnter(const Engine::Collision& collision) {
    // PickUp deactivates the object, so the active check keeps a further contact from collecting
    // the same unit twice.
    if (collision.layer() != Constants::GROUND_LAYER || !gameObject()->activeInHierarchy()) return;
    PickUp();
}

void LootDrop::PickUp() {
    Engine::Vector3 position = transform()->position();
    if (VfxPool* pool = vfxPool.Get())
        if (LootDropVfx* puff = pool->Take<LootDropVfx>()) puff->Setup(position);
    // The callback holds a copy of the key, because this drop may be reused with another Key
    // before the unit lands.
    std::string key = Key;
    GameFeedback::FlyToHud(position, key, FLY_TO_HUD_DURATION, [key] { GameFeedback::CreditCollectedUnit(key); });
    gameObject()->SetActive(false);
    GameFeedback::Play3D(GameFeedback::LootTouchSound(), position);
    // Raised last: a listener may hand the drop back for reuse, so nothing here may touch it
    // afterwards.
    OnPickup.Raise(this);
}

void LootDrop::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("rigidBody", rigidBody);
    f("dropForce", dropForce);
    f("spriteRenderer", spriteRenderer);
    f("Key", Key);
}

} // namespace Framework
