// Built navmeshes kept between starts (internal to the navigation module). A file holds the
// Detour tile data of one build, named by a hash of everything the build reads: the collider
// shapes, the build settings and this format's version, so a changed level or setting misses
// and builds again. Files go through the cache-file helpers: a damaged one reads as missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class NavMeshSettings;
struct NavMeshSource;

std::uint64_t NavMeshBuildKey(const NavMeshSource& source, const NavMeshSettings& settings);
// The tile data stored for `key` in `folder`; false when there is none or it is damaged.
bool ReadNavMeshCache(const std::string& folder, std::uint64_t key, std::vector<std::uint8_t>& tile);
bool WriteNavMeshCache(const std::string& folder, std::uint64_t key, const std::vector<std::uint8_t>& tile);

} // namespace Engine
