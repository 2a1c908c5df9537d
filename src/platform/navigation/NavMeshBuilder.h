// Navmesh building from collider shapes with Recast (internal to the navigation module).
#pragma once

#include "platform/physics/ColliderShape.h"

#include <cstdint>
#include <string>
#include <vector>

class dtNavMesh;

namespace Engine {

class NavMeshSettings;

struct NavMeshSource {
    std::vector<ColliderShape> ground;    // walkable where flat enough
    std::vector<ColliderShape> obstacles; // never walkable
};

// Detour's tile data for the source (one tile), or false with why in `error`. Logs nothing and
// touches nothing but its arguments, so that it can run on a worker thread.
bool BuildRecastTile(const NavMeshSource& source, const NavMeshSettings& settings, std::vector<std::uint8_t>& tile,
                     std::string& error);
// A Detour mesh of that data (owned by the caller, free with dtFreeNavMesh), or null after logging why.
dtNavMesh* MakeDetourNavMesh(const std::vector<std::uint8_t>& tile);

} // namespace Engine
