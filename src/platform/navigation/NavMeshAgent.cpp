/*
 * Agent side of navigation: requests are handed to the world's NavMesh module, which plans paths
 * and moves the agents. Enabling registers the agent there and disabling unregisters it.
 * SetDestination and Warp refuse an agent that is not active and enabled, while ResetPath still
 * works on one.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/Fields.h"
#include "platform/core/World.h"

namespace Engine {

inline EnumNames EnumNamesOf(ObstacleAvoidanceType) {
    static const char* names[] = {"None", "LowQuality", "MedQuality", "GoodQuality", "HighQuality"};
    // The count must equal the array's length.
    return {names, 5};
}

bool NavMeshAgent::SetDestination(const Vector3& point) {
    NavMesh* nav = isActiveAndEnabled() ? NavMesh::Of(this) : nullptr;
    return nav && nav->SetDestination(*this, point);
}

void NavMeshAgent::ResetPath() {
    // With no world or no module there is no crowd state to clear, so dropping the flag is enough
    // to make pathStatus() report Invalid.
    if (NavMesh* nav = world() ? world()->GetModule<NavMesh>() : nullptr)
        nav->ResetPath(*this);
    else
        pathSet = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavMesh* nav = isActiveAndEnabled() ? NavMesh::Of(this) : nullptr;
    return nav && nav->Warp(*this, position);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    // Tested first because partial means something only while a path is set.
    if (!pathSet) return NavMeshPathStatus::Invalid;
    return partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
}

void NavMeshAgent::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("speed", speed);
    f("angularSpeed", angularSpeed);
    f("acceleration", acceleration);
    f("stoppingDistance", stoppingDistance);
    f("radius", radius);
    f("height", height);
    f("baseOffset", baseOffset);
    f("autoBraking", autoBraking);
    f("updateRotation", updateRotation);
    f("obstacleAvoidanceType", obstacleAvoidanceType);
}

void NavMeshAgent::OnEnable() {
    if (NavMesh* nav = NavMesh::Of(this)) nav->Register(this);
}

void NavMeshAgent::OnDisable() {
    if (World* w = world())
        if (NavMesh* nav = w->GetModule<NavMesh>()) nav->Unregister(this);
    // Runs even without a world or module, so a disabled agent never keeps its last velocity.
    currentVelocity = wantedVelocity = Vec3::Zero;
}

} // namespace Engine
