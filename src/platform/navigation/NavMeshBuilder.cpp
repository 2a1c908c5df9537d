// Recast pipeline for one tile: rasterise the ground and the obstacles, filter by the agent's
// clearance and climb, erode by its radius, build regions, contours, polygons and the detail
// mesh, then Detour's tile data.
#include "platform/navigation/NavMeshBuilder.h"

#include "platform/core/Log.h"
#include "platform/navigation/NavMeshSettings.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Engine {
namespace {

// Flag given to walkable polygons. The others get 0, which Detour's default query filter rejects,
// because a polygon must share at least one bit with its include flags.
constexpr unsigned short WALK_FLAG = 1;

// Flat arrays as Recast takes them: three floats per vertex, three vertex indices per triangle and
// one area per triangle, so areas.size() is also the triangle count.
struct Geometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

// The box (or the bounding box of a round shape) as 12 outward-facing triangles.
void AddShape(const ColliderShape& s, unsigned char area, Geometry& g) {
    Vector3 c = s.p0, axes[3], h;
    if (s.kind == ColliderShape::Kind::Box) {
        for (int i = 0; i < 3; ++i)
            axes[i] = s.axes[i];
        h = s.halfExtents;
    } else {
        // A round shape is the segment p0 to p1 grown by the radius. With the points 1 unit apart
        // and radius 0.5, the half extents become 0.5, 1.0, 0.5.
        Vector3 along = s.p1 - s.p0;
        float len = glm::length(along);
        c = s.Center();
        if (len > 1e-5f) {
            axes[1] = along / len;
            // Any vector not parallel to the axis will do for the cross product. Up would be
            // nearly parallel to a steep axis and give a vector too short to normalise well, so
            // Right replaces it there.
            axes[0] = glm::normalize(glm::cross(std::fabs(axes[1].y) < 0.9f ? Vec3::Up : Vec3::Right, axes[1]));
            axes[2] = glm::cross(axes[0], axes[1]);
        } else {
            // Both ends coincide, so there is no direction to take; world axes give a cube around
            // the sphere.
            axes[0] = Vec3::Right, axes[1] = Vec3::Up, axes[2] = Vec3::Forward;
        }
        h = Vector3(s.radius, len * 0.5f + s.radius, s.radius);
    }
    // Indices are offset by the vertices already stored, since all shapes share one array.
    int base = static_cast<int>(g.verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the side along axes 0, 1 and 2: corner 5 (binary 101) lies
        // at +x, -y, +z.
        Vector3 p =
            c + axes[0] * (i & 1 ? h.x : -h.x) + axes[1] * (i & 2 ? h.y : -h.y) + axes[2] * (i & 4 ? h.z : -h.z);
        g.verts.insert(g.verts.end(), {p.x, p.y, p.z});
    }
    // Corners in order around each face, for -x, +x, -y, +y, -z and +z.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    auto vert = [&](int i) {
        const float* v = &g.verts[(base + i) * 3];
        return Vector3(v[0], v[1], v[2]);
    };
    for (const auto& f : faces)
        for (int t = 0; t < 2; ++t) {
            // Splits the face as a fan from its first corner: 0, 2, 6, 4 becomes 0, 2, 6 and 0, 6,
            // 4.
            int a = f[0], b = f[1 + t], d = f[2 + t];
            Vector3 n = glm::cross(vert(b) - vert(a), vert(d) - vert(a));
            Vector3 mid = (vert(a) + vert(b) + vert(d)) / 3.0f;
            // The face table alone does not settle the winding, since a mirrored set of axes turns
            // it round. A normal pointing towards the centre shows this, and swapping two corners
            // corrects it.
            if (glm::dot(n, mid - c) < 0.0f) std::swap(b, d); // Recast reads the winding for the slope
            g.tris.insert(g.tris.end(), {base + a, base + b, base + d});
            g.areas.push_back(area);
        }
}

// Owns the result of every Recast stage, so each early return frees what was built so far. The
// free functions accept null for stages not reached. A copy would free everything twice.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

} // namespace

// Each stage reads what the one before it produced, so their order is fixed. The tile is cleared
// first and filled only at the end, so a failure leaves it empty with the reason in `error`;
// success does not touch `error`.
bool BuildRecastTile(const NavMeshSource& source, const NavMeshSettings& s, std::vector<std::uint8_t>& tile,
                     std::string& error) {
    tile.clear();
    auto Fail = [&error](const char* what) {
        error = what;
        return false;
    };
    if (source.ground.empty()) return Fail("no walkable collider to build from");
    // Written as negated comparisons so that NaN is refused too; the cell sizes are divisors
    // below.
    if (!(s.cellSize > 0.0f) || !(s.cellHeight > 0.0f) || !(s.agentHeight > 0.0f))
        return Fail("cellSize, cellHeight and agentHeight must be above 0");
    Geometry g;
    for (const ColliderShape& shape : source.ground)
        AddShape(shape, RC_WALKABLE_AREA, g);
    // Ground is added before the obstacles, so the first groundTris triangles are exactly the
    // ground. The slope marking below relies on this.
    const int groundTris = static_cast<int>(g.areas.size());
    float bmin[3], bmax[3];
    // Measured before the obstacles are added, so one standing far outside the ground does not
    // enlarge the grid.
    rcCalcBounds(g.verts.data(), static_cast<int>(g.verts.size() / 3), bmin, bmax);
    bmax[1] += s.agentHeight + 1.0f; // room for the obstacles standing on the ground
    for (const ColliderShape& shape : source.obstacles)
        AddShape(shape, RC_NULL_AREA, g);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = std::clamp(s.agentMaxSlope, 0.0f, 89.0f);
    // Rounded to the strict side: height and radius up, climb down. The default settings give 20
    // voxels of height, 4 of climb and 3 cells of radius (0.5 / 0.2 = 2.5).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(std::max(0.0f, s.agentMaxClimb) / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(std::max(0.0f, s.agentRadius) / cfg.cs));
    // 12 units expressed in cells, 60 at a cell size of 0.2.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // The setting is the side of a square, the config wants its area: 8 becomes 64 cells.
    cfg.minRegionArea = static_cast<int>(s.minRegionSize * s.minRegionSize);
    cfg.mergeRegionArea = 20 * 20;
    // Detour's own limit; dtCreateNavMeshData refuses polygons with more vertices.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied as long long because the product can overflow an int. At a cell size of 0.2 the
    // limit is reached by a square of 800 by 800 units.
    if (static_cast<long long>(cfg.width) * cfg.height > 16'000'000LL)
        return Fail("the walkable area is too large for the cell size (over 16 million cells)");

    rcContext ctx(false);
    RecastParts parts;
    parts.solid = rcAllocHeightfield();
    if (!parts.solid ||
        !rcCreateHeightfield(&ctx, *parts.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("could not create the heightfield");
    // Ground triangles keep the walkable mark only where they are flat enough.
    std::vector<unsigned char> areas(g.areas.size(), RC_NULL_AREA);
    // Only the ground triangles are passed, so obstacles keep the null area; ground that is too
    // steep keeps it as well.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), static_cast<int>(g.verts.size() / 3),
                            g.tris.data(), groundTris, areas.data());
    // Null-area triangles are rasterised too: they fill space and so take clearance from the
    // ground below them.
    if (!rcRasterizeTriangles(&ctx, g.verts.data(), static_cast<int>(g.verts.size() / 3), g.tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *parts.solid, cfg.walkableClimb))
        return Fail("could not rasterise the colliders");
    // This filter can make spans walkable again, so it runs before the two that take the mark away
    // at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *parts.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *parts.solid);

    parts.chf = rcAllocCompactHeightfield();
    if (!parts.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *parts.solid, *parts.chf))
        return Fail("could not build the compact heightfield");
    // Shrinks the area by the agent's radius, so that paths can treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *parts.chf)) return Fail("could not erode the walkable area");
    // rcBuildRegions reads this field. Its border size is 0 because the single tile has no
    // neighbours to join.
    if (!rcBuildDistanceField(&ctx, *parts.chf)) return Fail("could not build the distance field");
    if (!rcBuildRegions(&ctx, *parts.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail("could not build regions");
    parts.cset = rcAllocContourSet();
    if (!parts.cset || !rcBuildContours(&ctx, *parts.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *parts.cset))
        return Fail("could not build contours");
    parts.pmesh = rcAllocPolyMesh();
    if (!parts.pmesh || !rcBuildPolyMesh(&ctx, *parts.cset, cfg.maxVertsPerPoly, *parts.pmesh))
        return Fail("could not build polygons (too many vertices for one tile?)");
    parts.dmesh = rcAllocPolyMeshDetail();
    if (!parts.dmesh || !rcBuildPolyMeshDetail(&ctx, *parts.pmesh, *parts.chf, cfg.detailSampleDist,
                                               cfg.detailSampleMaxError, *parts.dmesh))
        return Fail("could not build the detail mesh");
    // The stages above can succeed with no polygons at all; caught here, the cause gets a clearer
    // message than Detour's plain failure.
    if (parts.pmesh->npolys == 0) return Fail("no walkable polygon left (obstacles or slopes cover the ground)");

    for (int i = 0; i < parts.pmesh->npolys; ++i)
        parts.pmesh->flags[i] = parts.pmesh->areas[i] == RC_WALKABLE_AREA ? WALK_FLAG : 0;

    // The params only point into `parts`; dtCreateNavMeshData copies everything into one block, so
    // `parts` may be freed afterwards.
    dtNavMeshCreateParams params{};
    params.verts = parts.pmesh->verts;
    params.vertCount = parts.pmesh->nverts;
    params.polys = parts.pmesh->polys;
    params.polyAreas = parts.pmesh->areas;
    params.polyFlags = parts.pmesh->flags;
    params.polyCount = parts.pmesh->npolys;
    params.nvp = parts.pmesh->nvp;
    params.detailMeshes = parts.dmesh->meshes;
    params.detailVerts = parts.dmesh->verts;
    params.detailVertsCount = parts.dmesh->nverts;
    params.detailTris = parts.dmesh->tris;
    params.detailTriCount = parts.dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, parts.pmesh->bmin);
    rcVcopy(params.bmax, parts.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return Fail("could not create the Detour mesh data");
    // The block comes from Detour's allocator, so it is copied out and released with dtFree.
    tile.assign(data, data + size);
    dtFree(data);
    return true;
}

dtNavMesh* MakeDetourNavMesh(const std::vector<std::uint8_t>& tile) {
    // init reads the header straight from the data, so anything shorter must be refused first.
    if (tile.size() < sizeof(dtMeshHeader)) {
        Log::Error("NavMesh: the Detour mesh data is too short");
        return nullptr;
    }
    // Detour keeps and frees its own copy of the data.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    dtNavMesh* mesh = data ? dtAllocNavMesh() : nullptr;
    if (data) std::memcpy(data, tile.data(), tile.size());
    // With DT_TILE_FREE_DATA the mesh takes over the buffer once init succeeds. On failure both
    // are freed here, and either may be null.
    if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        Log::Error("NavMesh: could not initialise the Detour mesh");
        return nullptr;
    }
    return mesh;
}

} // namespace Engine
