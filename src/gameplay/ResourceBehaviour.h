// A resource object of the world (a tree, a bush, a wreck, a tyre pile) that the player breaks
// for loot. A weapon below its level only shakes it; a strong enough one takes health off,
// swaps its mesh at 60 % and 30 %, throws the loot of each threshold once, and breaks it at 0.
// A broken object is remembered by its Id in the save and stays gone after a restart unless a
// ResourceRespawner on it brings it back.
//
// Sections: data · life · hits · editor-time actions
#pragma once

#include "app/IDestructibleKind.h"
#include "gameplay/Destructable.h"
#include "platform/animation/AnimationPlayer.h"

#include <string>
#include <vector>

namespace Engine {
class GameObject;
class Mesh;
class MeshFilter;
class ParticleSystem;
class SkinnedMeshRenderer;
class Sprite;
} // namespace Engine

namespace Framework {

class ILootDropPool;
class MaterialController;
class ResourceBehaviour;
class ResourceConfig;
class VfxPool;
namespace Infrastructure::Services {
class IBoostsService;
}

// ---- data ----------------------------------------------------------------------------------
// The damage state an object starts in; NormalizedStartingHealth gives 1.0, 0.6 and 0.2.
enum class ResourceDamageLevel { Healthy = 0, MediumDamage = 1, MajorDamage = 2 };
inline Engine::EnumNames EnumNamesOf(ResourceDamageLevel) {
    static const char* n[] = {"Healthy", "MediumDamage", "MajorDamage"};
    return {n, 3};
}
float NormalizedStartingHealth(ResourceDamageLevel level);

// Loot thrown at one threshold: `amount` drops, once per life of the object.
struct LootDropInfo {
    int amount = 1;
    bool dropped() const { return droppedFlag; }
    void SetDropped(bool value) { droppedFlag = value; }
    void Fields(Engine::FieldVisitor& f);

private:
    bool droppedFlag = false; // run time only
};

// A component on the resource's object that the resource initialises with itself.
class IResourcePlugin {
public:
    virtual ~IResourcePlugin() = default;
    virtual void Init(ResourceBehaviour* targetResource) = 0;
};

class ResourceBehaviour : public Destructable, public IDestructibleKind {
public:
    Engine::Ref<Engine::Sprite> objectIcon; // shown in the weapon info dialog
    int level = 1;                          // weapon level needed to damage it
    int health = 100;
    ResourceDamageLevel startingResourceDamageLevel = ResourceDamageLevel::Healthy;
    // [0] below 60 % health, [1] below 30 %, [2] when it breaks.
    std::vector<LootDropInfo> lootDropInfo{LootDropInfo{}, LootDropInfo{}, LootDropInfo{}};
    Engine::Ref<ResourceConfig> resourceConfig;
    Engine::Ref<Engine::AnimationPlayer> animationPlayer;
    Engine::Ref<Engine::ParticleSystem> hitVfx; // optional
    Engine::ClipTransition hitClip;             // the shake of every hit
    Engine::ClipTransition deathClip;           // the break-apart
    Engine::Ref<Engine::GameObject> visualMeshObject;
    std::vector<Engine::Ref<Engine::Mesh>> healthMeshes; // [0] intact, [1] damaged, [2] badly damaged
    // Resources resting on this one: while any is active this one can't be targeted.
    std::vector<Engine::Ref<ResourceBehaviour>> stackedResources;
    Engine::Ref<MaterialController> materialController;
    std::string Id;                                                     // GUID of this placed object
    Engine::Ref<Engine::MeshFilter> cachedMeshFilter;                   // of visualMeshObject (SET)
    Engine::Ref<Engine::SkinnedMeshRenderer> cachedSkinnedMeshRenderer; // of visualMeshObject (SET)

    Engine::Event<> OnInit; // end of Init

    static constexpr float HIT_FLASH_TIME = 0.2f;    // seconds
    static constexpr float DEATH_DELAY = 0.1f;       // seconds between the last hit and the break
    static constexpr float LOOT_SPAWN_HEIGHT = 0.5f; // above the object's position

    void Construct(VfxPool* vfxPool, ILootDropPool* lootDropPool,
                   Infrastructure::Services::IBoostsService* boostsService);

    Engine::Sprite* Icon() const override { return objectIcon.Get(); }
    ResourceDamageLevel StartingResourceDamageLevel() const { return startingResourceDamageLevel; }
    ResourceConfig* GetResourceConfig() const { return resourceConfig.Get(); }
    Engine::AnimationPlayer* AnimationPlayer() const { return animationPlayer.Get(); }
    MaterialController* GetMaterialController() const { return materialController.Get(); }
    const std::vector<Engine::Ref<ResourceBehaviour>>& StackedResources() const { return stackedResources; }
    // True while some stacked resource is active in the hierarchy.
    bool HasActiveStackedResource() const;

    int Level() const override { return level; }
    void SetLevel(int value) override { level = value; }

    // ---- life
    // Once per level load: plugins, level, health from the starting state, mesh, and the save's
    // verdict (an object recorded as destroyed is deactivated).
    void Init();
    // Back at starting health with its loot available again, and out of the save's list.
    void Respawn();
    // Locked map areas: not damageable while locked, with the locked look.
    void SetLocked(bool value, bool doAnimation);
    // True when a resource of the list has the same icon (one entry per kind in lists).
    bool IsDuplicate(const std::vector<ResourceBehaviour*>& resources) const;

    // ---- hits
    void Start() override;
    void GetHit(HitInfo hitInfo) override;
    void TakeDamage(int damage) override;
    // The break: 0.1 s later the death effect, the death clip, the save; OnDie at the clip's end.
    void Die() override;

    // Mesh of the damage state for a health fraction: [0] above 0.6, [1] above 0.3, else [2].
    void SetActiveModel(float healthNormalized);

    // ---- editor-time actions
    // A fresh GUID for an object that has none (logs "New guid set for object"); nothing while
    // the game runs.
    void SetGUID();
    // Caches the mesh filter and skinned renderer of visualMeshObject.
    void SET();

    void Fields(Engine::FieldVisitor& f) override;

private:
    void ResetHealth();
    void DropLoot();
    void Break();
    void FinishDeath();

    Engine::Ref<VfxPool> vfxPool;
    ILootDropPool* lootDropPool = nullptr;                             // the scene container's
    Infrastructure::Services::IBoostsService* boostsService = nullptr; // the scene container's
    Engine::EventHandle deathEndHandle = 0;
    Engine::AnimationPlayerState* deathState = nullptr; // the death clip's state while it plays
};

} // namespace Framework
