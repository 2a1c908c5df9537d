// Uniform grid over the ground plane (x, z) that finds the colliders whose bounds may touch a
// box or a ray (internal to the physics module). Colliders spanning many cells (the ground)
// live in a separate list that every query visits.
#pragma once

#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine {

class BroadPhase {
public:
    void SetCellSize(float size); // rebuilds the grid
    float cellSize() const { return cell; }

    void Insert(int id, const Bounds& bounds);
    void Update(int id, const Bounds& bounds); // cheap when the covered cells did not change
    void Remove(int id);

    // Calls visit(id) once for every entry whose cells touch the bounds (a superset of the
    // entries whose bounds do); visit returns false to stop.
    template <class F> void Query(const Bounds& bounds, F&& visit) {
        std::uint32_t stamp = NextStamp();
        for (int id : large)
            if (!Visit(id, stamp, visit)) return;
        int x0, z0, x1, z1;
        CellRange(bounds, x0, z0, x1, z1);
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                auto it = cells.find(Key(x, z));
                if (it == cells.end()) continue;
                for (int id : it->second)
                    if (!Visit(id, stamp, visit)) return;
            }
    }

    // Walks the cells along a ray (unit direction) in order: visit(id) for each new entry and
    // then cellDone(tExit) after each cell, which returns false to stop once the nearest hit
    // is closer than tExit. Large entries come first, before any cell.
    template <class F, class G>
    void QueryRay(const Vector3& origin, const Vector3& dir, float maxDistance, F&& visit, G&& cellDone) {
        std::uint32_t stamp = NextStamp();
        for (int id : large)
            Visit(id, stamp, [&](int i) {
                visit(i);
                return true;
            });
        if (cells.empty()) return;
        WalkRay(origin, dir, maxDistance, [&](int x, int z, float tExit) {
            auto it = cells.find(Key(x, z));
            if (it != cells.end())
                for (int id : it->second)
                    Visit(id, stamp, [&](int i) {
                        visit(i);
                        return true;
                    });
            return cellDone(tExit);
        });
    }

private:
    struct Entry {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        bool large = false;
        bool present = false;
        std::uint32_t stamp = 0;
    };
    static std::int64_t Key(int x, int z) {
        return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z);
    }
    void CellRange(const Bounds& b, int& x0, int& z0, int& x1, int& z1) const;
    void AddCells(int id, Entry& e);
    void RemoveCells(int id, Entry& e);
    std::uint32_t NextStamp();
    template <class F> bool Visit(int id, std::uint32_t stamp, F&& visit) {
        Entry& e = entries[id];
        if (e.stamp == stamp) return true;
        e.stamp = stamp;
        return visit(id);
    }
    template <class F> void WalkRay(const Vector3& origin, const Vector3& dir, float maxDistance, F&& cellVisit);

    float cell = 4.0f;
    static constexpr int LARGE_CELLS = 256; // entries covering more cells go to `large`
    std::unordered_map<std::int64_t, std::vector<int>> cells;
    std::vector<Entry> entries;
    std::vector<int> large;
    std::vector<Bounds> boundsOf; // last bounds, to rebuild on a cell size change
    std::uint32_t stampCounter = 0;
    int occupiedX0 = 0, occupiedZ0 = 0, occupiedX1 = -1, occupiedZ1 = -1; // grows only
};

// Amanatides–Woo walk over the (x, z) cells from the ray's entry into the occupied area.
template <class F>
void BroadPhase::WalkRay(const Vector3& origin, const Vector3& dir, float maxDistance, F&& cellVisit) {
    float lo[2] = {occupiedX0 * cell, occupiedZ0 * cell};
    float hi[2] = {(occupiedX1 + 1) * cell, (occupiedZ1 + 1) * cell};
    float o[2] = {origin.x, origin.z}, d[2] = {dir.x, dir.z};
    float t0 = 0.0f, t1 = maxDistance;
    for (int i = 0; i < 2; ++i) {
        if (d[i] == 0.0f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return;
    }
    float start[2] = {o[0] + d[0] * t0, o[1] + d[1] * t0};
    int c[2], step[2];
    float tMax[2], tDelta[2];
    for (int i = 0; i < 2; ++i) {
        c[i] = static_cast<int>(std::floor(start[i] / cell));
        int cmin = i == 0 ? occupiedX0 : occupiedZ0, cmax = i == 0 ? occupiedX1 : occupiedZ1;
        c[i] = std::clamp(c[i], cmin, cmax);
        if (d[i] > 0.0f) {
            step[i] = 1;
            tMax[i] = ((c[i] + 1) * cell - o[i]) / d[i];
            tDelta[i] = cell / d[i];
        } else if (d[i] < 0.0f) {
            step[i] = -1;
            tMax[i] = (c[i] * cell - o[i]) / d[i];
            tDelta[i] = -cell / d[i];
        } else {
            step[i] = 0;
            tMax[i] = tDelta[i] = 1e30f;
        }
    }
    for (int guard = 0; guard < 1 << 20; ++guard) {
        float tExit = std::min(std::min(tMax[0], tMax[1]), t1);
        if (!cellVisit(c[0], c[1], tExit)) return;
        if (tExit >= t1) return;
        int axis = tMax[0] < tMax[1] ? 0 : 1;
        c[axis] += step[axis];
        tMax[axis] += tDelta[axis];
    }
}

} // namespace Engine
