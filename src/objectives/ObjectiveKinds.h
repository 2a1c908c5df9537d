// The seven objective kinds. Each subscribes at Init to one event of what it watches and
// completes when its condition holds at that event (never by polling); each says where its
// waypoint and camera pan point (FollowTarget) and how its target is highlighted (Flash).
#pragma once

#include "objectives/Objective.h"

#include <vector>

namespace Framework {

class CampBehaviour;
class ResourceBehaviour;
class ResourceConfig;
class ResourceConverterBehaviour;
class VehicleBehaviour;

// Completes when the vehicle's assembly is claimed.
class AssembleObjective : public Objective {
public:
    void Init(ObjectiveSystem* system) override;
    VehicleBehaviour* Vehicle() const { return vehicleBehaviour.Get(); }
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<VehicleBehaviour> vehicleBehaviour;
    Engine::EventHandle handle = 0;
};

// Completes after a claimed conversion that leaves at least targetAmount of the output.
class ConvertResourcesObjective : public Objective {
public:
    void Init(ObjectiveSystem* system) override;
    void Flash() override;
    ResourceConverterBehaviour* Converter() const { return resourceConverterBehaviour.Get(); }
    int TargetAmount() const { return targetAmount; }
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<ResourceConverterBehaviour> resourceConverterBehaviour;
    int targetAmount = 0;
    Engine::EventHandle handle = 0;
};

// Completes when any amount of the named part is placed on the vehicle.
class DeliverResourceObjective : public Objective {
public:
    void Init(ObjectiveSystem* system) override;
    VehicleBehaviour* Vehicle() const { return vehicleBehaviour.Get(); }
    ResourceConfig* GetResourceConfig() const { return resourceConfig.Get(); }
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<VehicleBehaviour> vehicleBehaviour;
    Engine::Ref<ResourceConfig> resourceConfig;
    Engine::EventHandle handle = 0;
};

// Completes 0.1 s after a watched object dies, once none of them is active any more. Points at
// the nearest watched object.
class DestroySpecificObjectObjective : public Objective {
public:
    Engine::Transform* FollowTarget() override;
    void Init(ObjectiveSystem* system) override;
    void Flash() override;
    const std::vector<Engine::Ref<ResourceBehaviour>>& Resources() const { return resources; }
    // The 0.1 s check after a death.
    void CheckAllDestroyed();
    void Fields(Engine::FieldVisitor& f) override;

private:
    std::vector<Engine::Ref<ResourceBehaviour>> resources;
};

// Completes when the ledger holds targetAmount of the resource. Points at the nearest object of
// the resource, else at the nearest lying loot of it.
class GatherResourcesObjective : public Objective {
public:
    Engine::Transform* FollowTarget() override;
    void Init(ObjectiveSystem* system) override;
    void Flash() override;
    ResourceConfig* GetResourceConfig() const { return resourceConfig.Get(); }
    int TargetAmount() const { return targetAmount; }
    ResourceBehaviour* CurrentTarget() const { return currentTarget.Get(); }
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override;

private:
    Engine::Transform* FindClosestTarget();

    Engine::Ref<ResourceConfig> resourceConfig;
    int targetAmount = 0;
    Engine::Ref<ResourceBehaviour> currentTarget;
    Engine::EventHandle handle = 0;
};

// Completes when the player enters its trigger volume while it is unlocked.
class GoToAreaObjective : public Objective {
public:
    void Init(ObjectiveSystem* system) override;
    void OnTriggerEnter(Engine::Collider* other) override;
};

// Completes when the weapon reaches exactly targetLevel.
class WeaponUpgradeObjective : public Objective {
public:
    void Init(ObjectiveSystem* system) override;
    void Flash() override;
    int TargetLevel() const { return targetLevel; }
    CampBehaviour* Building() const { return weaponUpgradeBuilding.Get(); }
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<CampBehaviour> weaponUpgradeBuilding;
    int targetLevel = 0;
    Engine::EventHandle handle = 0;
};

} // namespace Framework
