// Data asset with the navmesh build settings: the agent the mesh is made for, the voxel size,
// and which collider layers are walkable ground and which are obstacles.
//
// Content example:
//   { "type": "Engine::NavMeshSettings", "agentRadius": 0.4, "walkableLayers": ["Ground"] }
// Layers are named as in the physics settings, or by number ("7").
#pragma once

#include "platform/core/Asset.h"

#include <string>
#include <vector>

namespace Engine {

class FieldVisitor;

class NavMeshSettings : public Asset {
public:
    float agentRadius = 0.5f;    // units; the mesh keeps this far from obstacles
    float agentHeight = 2.0f;    // units; lower clearances are not walkable
    float agentMaxClimb = 0.4f;  // units; higher steps cut the mesh
    float agentMaxSlope = 45.0f; // degrees
    float cellSize = 0.2f;       // units, horizontal voxel size
    float cellHeight = 0.1f;     // units, vertical voxel size
    float minRegionSize = 8.0f;  // cells (side); smaller islands are dropped
    // Walkable ground; empty: every layer. Obstacles; empty: every layer that is not walkable.
    std::vector<std::string> walkableLayers;
    std::vector<std::string> obstacleLayers;
    int maxAgents = 128; // crowd capacity; grows when more agents come
    // Crowds of chasers. A new destination that moved less than retargetDistance, or less than
    // retargetShare of the agent's distance to it, keeps the current path (0 and 0: every call
    // plans). At most replansPerStep plans per step; the others wait for a later step (0: no
    // limit). Agents farther than nearAgentDistance from their destination avoid with the lowest
    // quality, farther than farAgentDistance without obstacle avoidance and path shortcuts, keeping
    // separation (0: that tier is off); the first of these tiers looks for its neighbours, samples
    // its velocity and finds its corners every third step, the second every fourth.
    float retargetDistance = 0.25f;
    float retargetShare = 0.1f;
    int replansPerStep = 64;
    float nearAgentDistance = 3.0f;
    float farAgentDistance = 12.0f;

    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
