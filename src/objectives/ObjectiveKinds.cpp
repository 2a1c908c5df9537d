// Sections: assemble · convert · deliver · destroy · gather · go to area · weapon upgrade
#include "objectives/ObjectiveKinds.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/ResourceConfig.h"
#include "app/ResourceLedger.h"
#include "camp/CampBehaviour.h"
#include "camp/ResourceConverterBehaviour.h"
#include "camp/VehicleBehaviour.h"
#include "gameplay/LootResource.h"
#include "gameplay/MaterialController.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

#include <algorithm>
#include <limits>

namespace Framework {
namespace {

constexpr float DESTROY_CHECK_DELAY = 0.1f; // seconds after a watched death
constexpr float WHITE_FLASH_TIME = 0.2f;

// Completes `objective` from an event handler while the objective still exists.
template <class T> Engine::Action CompleteIf(T* objective, bool (*condition)(T&)) {
    // The condition is a plain function pointer, so lambdas passed here cannot capture and get the
    // objective as their argument. It is tested only when the event is raised: a goal already met
    // at Init completes on the next event, not at once.
    Engine::Ref<T> self(objective);
    return [self, condition] {
        if (self && condition(*self)) self->CompleteObjective();
    };
}

Engine::Transform* PlayerTransform() {
    PlayerBehaviour* player = PlayerBehaviour::Instance();
    return player ? player->transform() : nullptr;
}

// Without a player every distance is 0, so all candidates tie and the callers fall back on their
// order for equal distances.
float DistanceToPlayer(const Engine::Transform& t) {
    Engine::Transform* player = PlayerTransform();
    return player ? Engine::VectorMath::Distance(t.position(), player->position()) : 0.0f;
}

// Accepts null, so callers can pass a controller lookup straight in.
void WhiteFlash(MaterialController* controller) {
    if (controller) controller->HitFlash(true, WHITE_FLASH_TIME);
}

// Every component of type T, active, below the roots of the component's scene (hierarchy order).
template <class T> std::vector<T*> ActiveInScene(const Engine::Component& c) {
    std::vector<T*> found;
    Engine::Scene* scene = c.gameObject()->scene();
    // An object outside any scene searches only itself and its children.
    if (!scene) return c.GetComponentsInChildren<T>(false);
    for (Engine::GameObject* root : scene->GetRootGameObjects())
        for (T* t : root->GetComponentsInChildren<T>(false))
            found.push_back(t);
    return found;
}

// The strict comparison keeps the first of equals: distances 5, 3, 3 give the second item. An
// empty list gives null.
template <class T> T* Nearest(const std::vector<T*>& items) {
    T* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (T* item : items) {
        float d = DistanceToPlayer(*item->transform());
        if (d < bestDistance) {
            best = item;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

// ---- assemble ------------------------------------------------------------------------------
void AssembleObjective::Fields(Engine::FieldVisitor& f) {
    Objective::Fields(f);
    f.Required("vehicleBehaviour", vehicleBehaviour);
}

void AssembleObjective::Init(ObjectiveSystem* system) {
    // The base part runs first because it sets the system and the saved verdict that completion
    // and unlocking rely on.
    Objective::Init(system);
    VehicleBehaviour* vehicle = vehicleBehaviour.Get();
    if (!vehicle) return;
    SetFollowTarget(vehicle->transform());
    // Removes the earlier handler when Init runs again, so one event leads to one call. A handle
    // of 0 means not subscribed yet.
    if (handle) vehicle->OnAssembleCompleted.Remove(handle);
    handle = vehicle->OnAssembleCompleted.Add(CompleteIf<AssembleObjective>(this, [](AssembleObjective&) { return true; }));
}

// ---- convert -------------------------------------------------------------------------------
void ConvertResourcesObjective::Fields(Engine::FieldVisitor& f) {
    Objective::Fields(f);
    f.Required("resourceConverterBehaviour", resourceConverterBehaviour);
    f("targetAmount", targetAmount);
}

void ConvertResourcesObjective::Init(ObjectiveSystem* system) {
    Objective::Init(system);
    ResourceConverterBehaviour* converter = resourceConverterBehaviour.Get();
    if (!converter) return;
    SetFollowTarget(converter->transform());
    if (handle) converter->OnResourcesConverted.Remove(handle);
    handle = converter->OnResourcesConverted.Add(CompleteIf<ConvertResourcesObjective>(this, [](ConvertResourcesObjective& o) {
        ResourceConverterBehaviour* c = o.resourceConverterBehaviour.Get();
        ResourceConfig* output = c ? c->ConvertTo() : nullptr;
        // Compares the ledger's total for the output resource, not what was converted since the
        // objective began. With a target of 10, a conversion that takes the total from 8 to 10
        // completes it, and so does the first conversion at a total of 12. A missing converter or
        // output keeps it open.
        return output && ResourceLedger::Amount(output->key) >= o.targetAmount;
    }));
}

void ConvertResourcesObjective::Flash() {
    if (ResourceConverterBehaviour* c = resourceConverterBehaviour.Get()) WhiteFlash(c->GetMaterialController());
}

// ---- deliver -------------------------------------------------------------------------------
void DeliverResourceObjective::Fields(Engine::FieldVisitor& f) {
    Objective::Fields(f);
    f.Required("vehicleBehaviour", vehicleBehaviour);
    f.Required("resourceConfig", resourceConfig);
}

void DeliverResourceObjective::Init(ObjectiveSystem* system) {
    Objective::Init(system);
    VehicleBehaviour* vehicle = vehicleBehaviour.Get();
    if (!vehicle) return;
    SetFollowTarget(vehicle->transform());
    if (handle) vehicle->OnResourcesPlaced.Remove(handle);
    Engine::Ref<DeliverResourceObjective> self(this);
    // Subscribes with its own handler because this event carries the placed resource, which
    // CompleteIf's handler has no parameter for. The configs are compared by identity and no
    // amount is read, so the first placement of the right one is enough.
    handle = vehicle->OnResourcesPlaced.Add([self](ResourceConfig* placed) {
        if (self && placed && placed == self->resourceConfig.Get()) self->CompleteObjective();
    });
}

// ---- destroy -------------------------------------------------------------------------------
void DestroySpecificObjectObjective::Fields(Engine::FieldVisitor& f) {
    Objective::Fields(f);
    f("resources", resources);
}

// Worked out anew on each call from the player's position, so a waypoint and a later camera pan
// may get different objects. The target stored by SetFollowTarget is not used here.
Engine::Transform* DestroySpecificObjectObjective::FollowTarget() {
    std::vector<ResourceBehaviour*> list;
    for (const auto& r : resources)
        if (r) list.push_back(r.Get());
    if (list.empty()) {
        Engine::Log::Error("Resource does not exist", this);
        // Falls back to the player so that callers still get a place to point at; this is null
        // when there is no player either.
        return PlayerTransform();
    }
    // Nearest first; on equal distances the ones already gone first; then list order.
    std::stable_sort(list.begin(), list.end(), [](ResourceBehaviour* a, ResourceBehaviour* b) {
        float da = DistanceToPlayer(*a->transform()), db = DistanceToPlayer(*b->transform());
        if (da != db) return da < db;
        return !a->gameObject()->activeInHierarchy() && b->gameObject()->activeInHierarchy();
    });
    return list.front()->transform();
}

void DestroySpecificObjectObjective::Init(ObjectiveSystem* system) {
    Objective::Init(system);
    Engine::Ref<DestroySpecificObjectObjective> self(this);
    for (const auto& r : resources) {
        if (!r) continue;
        r->OnDie.Add([self] {
            // The check goes by whether objects are active, and a dying one may still be so while
            // OnDie is raised. Two deaths close together can both pass the check; the second
            // completion then stops at the recorded id.
            Async::Delay(DESTROY_CHECK_DELAY, [self] {
                if (self) self->CheckAllDestroyed();
            });
        });
    }
}

void DestroySpecificObjectObjective::CheckAllDestroyed() {
    // Empty entries count as destroyed. With three resources, two gone and one active, the
    // objective stays open until a later death triggers a new check, and an object that is active
    // again by then also holds it open.
    for (const auto& r : resources)
        if (r && r->gameObject()->activeInHierarchy()) return;
    CompleteObjective();
}

// Flashes every listed resource that has a controller, not just the one FollowTarget picks.
void DestroySpecificObjectObjective::Flash() {
    for (const auto& r : resources)
        if (r && r->GetMaterialController()) r->GetMaterialController()->ObjectiveFlash();
}

// ---- gather --------------------------------------------------------------------------------
void GatherResourcesObjective::Fields(Engine::FieldVisitor& f) {
    Objective::Fields(f);
    f.Required("resourceConfig", resourceConfig);
    f("targetAmount", targetAmount);
}

Engine::Transform* GatherResourcesObjective::FollowTarget() { return FindClosestTarget(); }

// Searches in two passes, and loot counts only when no matching active resource is left: a
// resource 20 units away wins over loot 2 units away. The search covers the whole scene on each
// call, so it suits occasional use rather than every frame.
Engine::Transform* GatherResourcesObjective::FindClosestTarget() {
    ResourceConfig* config = resourceConfig.Get();
    if (config) {
        std::vector<ResourceBehaviour*> matching;
        // Matches by key, so separate config objects with the same key count as one resource.
        for (ResourceBehaviour* r : ActiveInScene<ResourceBehaviour>(*this))
            if (r->GetResourceConfig() && r->GetResourceConfig()->key == config->key) matching.push_back(r);
        if (ResourceBehaviour* nearest = Nearest(matching)) {
            // Remembered for Flash, so that the highlight lands on the object the camera was sent
            // to.
            currentTarget = nearest;
            return nearest->transform();
        }
        std::vector<LootResource*> loot;
        for (LootResource* l : ActiveInScene<LootResource>(*this))
            if (l->GetResourceConfig() && l->GetResourceConfig()->key == config->key) loot.push_back(l);
        if (LootResource* nearest = Nearest(loot)) return nearest->transform();
    }
    Engine::Log::Error("Resource does not exist", this);
    return PlayerTransform();
}

void GatherResourcesObjective::Init(ObjectiveSystem* system) {
    Objective::Init(system);
    if (handle) App::OnAnyResourceChanged.Remove(handle);
    // The event is raised for any resource, so the condition reads the ledger for its own one each
    // time. Amounts held before the objective began count towards the target.
    handle = App::OnAnyResourceChanged.Add(CompleteIf<GatherResourcesObjective>(this, [](GatherResourcesObjective& o) {
        ResourceConfig* c = o.resourceConfig.Get();
        return c && ResourceLedger::Amount(c->key) >= o.targetAmount;
    }));
}

void GatherResourcesObjective::OnDestroy() {
    // The event belongs to the app and not to a scene object, so the handler would stay registered
    // after this objective is gone.
    if (handle) App::OnAnyResourceChanged.Remove(handle);
    handle = 0;
}

void GatherResourcesObjective::Flash() {
    ResourceBehaviour* target = currentTarget.Get();
    // Does nothing unless FollowTarget has found a resource since the last flash, because the
    // target is cleared after one use.
    if (!target) return;
    WhiteFlash(target->GetMaterialController());
    currentTarget = nullptr;
}

// ---- go to area ----------------------------------------------------------------------------
void GoToAreaObjective::Init(ObjectiveSystem* system) {
    Objective::Init(system);
    // The trigger area's own object is the place to go to.
    SetFollowTarget(transform());
}

void GoToAreaObjective::OnTriggerEnter(Engine::Collider* other) {
    // Walking in before the objective's turn has no effect and is not remembered; completion needs
    // an enter event while it is unlocked.
    if (!other || Completed() || !IsUnlocked()) return;
    // The collider may sit on a child of the player, so the search goes up through the parents.
    if (!other->gameObject()->GetComponentInParent<PlayerBehaviour>()) return;
    CompleteObjective();
}

// ---- weapon upgrade ------------------------------------------------------------------------
void WeaponUpgradeObjective::Fields(Engine::FieldVisitor& f) {
    Objective::Fields(f);
    f.Required("weaponUpgradeBuilding", weaponUpgradeBuilding);
    f("targetLevel", targetLevel);
}

void WeaponUpgradeObjective::Init(ObjectiveSystem* system) {
    Objective::Init(system);
    // A missing building costs only the follow target; the upgrade is still watched below.
    if (CampBehaviour* camp = weaponUpgradeBuilding.Get()) SetFollowTarget(camp->transform());
    WeaponSystem* weapon = WeaponSystem::Instance();
    // Without a weapon system at this moment nothing is subscribed, and only another Init would
    // try again.
    if (!weapon) return;
    if (handle) weapon->OnLevelUpdated.Remove(handle);
    handle = weapon->OnLevelUpdated.Add(CompleteIf<WeaponUpgradeObjective>(this, [](WeaponUpgradeObjective& o) {
        WeaponSystem* w = WeaponSystem::Instance();
        // The level must equal the target when the event is raised: with a target of 3, level 2
        // leaves the objective open and level 3 completes it.
        return w && w->CurrentWeaponLevel() == o.targetLevel;
    }));
}

void WeaponUpgradeObjective::Flash() {
    if (CampBehaviour* camp = weaponUpgradeBuilding.Get())
        if (MaterialController* m = camp->GetMaterialController()) m->ObjectiveFlash();
}

} // namespace Framework
