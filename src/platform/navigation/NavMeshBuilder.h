// Navmesh building from collider shapes with Recast (internal to the navigation module).
#pragma once

#include "platform/physics/ColliderShape.h"

#include <vector>

class dtNavMesh;

namespace Engine {

class NavMeshSettings;

struct NavMeshSource {
    std::vector<ColliderShape> ground;    // walkable where flat enough
    std::vector<ColliderShape> obstacles; // never walkable
};

// A Detour mesh (owned by the caller, free with dtFreeNavMesh), or null after logging why.
dtNavMesh* BuildRecastNavMesh(const NavMeshSource& source, const NavMeshSettings& settings);

} // namespace Engine
