/*
 * Stores each built tile in a file named after its build key and reads it back for the same key.
 * The key chains a hash over the format versions, both shape lists and the build settings. The
 * header repeats versions and key in front of the tile bytes, and a read accepts the file only if
 * that header matches byte for byte.
 */
#include "platform/navigation/NavMeshCache.h"

#include "platform/core/CacheFile.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavMeshSettings.h"

#include <DetourNavMesh.h>

#include <cstdio>
#include <cstring>

namespace Engine {
namespace {

// Raised whenever the builder's pipeline or this file's layout changes, so older files miss.
constexpr std::uint32_t FORMAT_VERSION = 1;

// In front of the tile data: the format and the key, so a file renamed or copied under another
// key is not taken for that build.
struct FileHeader {
    // The fields fill 4 + 4 + 8 bytes without padding, which hashing and memcmp of the whole
    // struct depend on.
    std::uint32_t version = FORMAT_VERSION;
    std::uint32_t detourVersion = DT_NAVMESH_VERSION;
    std::uint64_t key = 0;
};

// The previous hash seeds the next, so order counts. T must have no padding, as its raw bytes are
// hashed.
template <class T> std::uint64_t Mix(std::uint64_t h, const T& value) { return CacheHash(&value, sizeof value, h); }

std::uint64_t MixShapes(std::uint64_t h, const std::vector<ColliderShape>& shapes) {
    // The count keeps the lists apart: moving the last ground shape to the front of the obstacles
    // changes the key.
    h = Mix(h, shapes.size());
    for (const ColliderShape& s : shapes) { // field by field: the struct has padding
        h = Mix(h, s.kind);
        h = Mix(h, s.p0);
        h = Mix(h, s.p1);
        h = Mix(h, s.radius);
        for (const Vector3& axis : s.axes)
            h = Mix(h, axis);
        h = Mix(h, s.halfExtents);
    }
    return h;
}

std::string FileOf(const std::string& folder, std::uint64_t key) {
    char name[32];
    // Key 255 gives 00000000000000ff.bin.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key));
    return folder + "/" + name;
}

} // namespace

std::uint64_t NavMeshBuildKey(const NavMeshSource& source, const NavMeshSettings& s) {
    std::uint64_t h = Mix(CacheHash(nullptr, 0), FileHeader{});
    h = MixShapes(h, source.ground);
    h = MixShapes(h, source.obstacles);
    // Exactly the settings BuildRecastTile reads; one it newly reads must be added here, or stale
    // tiles would still match.
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.minRegionSize})
        h = Mix(h, v);
    return h;
}

bool ReadNavMeshCache(const std::string& folder, std::uint64_t key, std::vector<std::uint8_t>& tile) {
    tile.clear();
    std::vector<std::uint8_t> payload;
    // A file holding just the header has no tile and counts as a miss.
    if (!ReadCacheFile(FileOf(folder, key), payload) || payload.size() <= sizeof(FileHeader)) return false;
    FileHeader stored, wanted;
    wanted.key = key;
    std::memcpy(&stored, payload.data(), sizeof stored);
    if (std::memcmp(&stored, &wanted, sizeof stored) != 0) return false;
    tile.assign(payload.begin() + sizeof(FileHeader), payload.end());
    return true;
}

bool WriteNavMeshCache(const std::string& folder, std::uint64_t key, const std::vector<std::uint8_t>& tile) {
    FileHeader header;
    header.key = key;
    std::vector<std::uint8_t> payload(sizeof header + tile.size());
    std::memcpy(payload.data(), &header, sizeof header);
    std::memcpy(payload.data() + sizeof header, tile.data(), tile.size());
    return WriteCacheFile(FileOf(folder, key), payload.data(), payload.size());
}

} // namespace Engine
