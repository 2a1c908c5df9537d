// A resource lying in the level, placed by hand: collected for good when the player walks into
// its trigger. Its Id goes into the save before the unit flies to the HUD, so it stays gone
// after a restart even if the game closes before the unit arrives (that unit is then lost).
#pragma once

#include "platform/core/Component.h"

#include <string>

namespace Engine {
class Sprite;
class SpriteRenderer;
} // namespace Engine

namespace Framework {

class ResourceConfig;
class VfxPool;

class LootResource : public Engine::Component {
public:
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    Engine::Ref<ResourceConfig> resourceConfig;
    std::string Id; // GUID of this placed item

    void Construct(VfxPool* vfxPool);
    ResourceConfig* GetResourceConfig() const { return resourceConfig.Get(); }

    // Once per level load: the save's verdict, the resource's sprite tilted to the camera.
    void Init();
    // Pick-up effect, flight to the HUD (credited on arrival), deactivation.
    void PickUp();
    void SetSprite(Engine::Sprite* sprite);
    // A fresh GUID for an item that has none (logs "New guid set for object"); nothing while the
    // game runs.
    void SetGUID();

    void OnTriggerEnter(Engine::Collider* other) override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<VfxPool> vfxPool;
};

} // namespace Framework
