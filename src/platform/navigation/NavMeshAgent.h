// NavMeshAgent: moves its game object along the navmesh towards a destination, steering round
// other agents, braking to stop at stoppingDistance and turning towards its motion at
// angularSpeed. The transform's position is the agent's feet plus baseOffset; moving the
// transform from outside places the agent there (keeping its destination).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavMesh.h"

namespace Engine {

enum class ObstacleAvoidanceType { None, LowQuality, MedQuality, GoodQuality, HighQuality };

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;          // units/s
    float angularSpeed = 120.0f; // degrees/s
    float acceleration = 8.0f;   // units/s²
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    bool autoBraking = true;
    bool updateRotation = true;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQuality;

    // False when the agent is not on the navmesh or no mesh lies near the point. The path is
    // found at once (pathPending stays false).
    bool SetDestination(const Vector3& point);
    const Vector3& destination() const { return target; }
    const Vector3& velocity() const { return currentVelocity; }
    const Vector3& desiredVelocity() const { return wantedVelocity; }
    // Along the path corners; the straight distance until the first frame of a new path.
    float remainingDistance() const { return remaining; }
    bool hasPath() const { return pathSet; }
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const;
    bool isOnNavMesh() const { return crowdIndex >= 0; }
    bool isStopped() const { return stopped; }
    void SetStopped(bool value) { stopped = value; }
    void ResetPath();
    // Moves the agent to the mesh point nearest `position`, without a path; false if none is near.
    bool Warp(const Vector3& position);

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavMesh;
    int crowdIndex = -1;
    bool placementFailed = false; // logged once until the mesh changes
    bool pathSet = false;
    bool partial = false;
    bool stopped = false;
    Vector3 target{0};
    Vector3 requested{0};       // the point last asked for (target is its place on the mesh)
    bool replanPending = false; // asked for while the step's plan budget was spent
    int steering = 0;           // crowd parameters by distance to the destination (NavMesh.cpp)
    Vector3 currentVelocity{0};
    Vector3 wantedVelocity{0};
    Vector3 lastWritten{0};
    float remaining = 0.0f;
    float appliedSpeed = -1.0f;
};

} // namespace Engine
