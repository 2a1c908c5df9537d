/*
 * Keeps colliders in a hash grid of square cells, with those covering too many cells in a separate
 * list. Each entry remembers its cell range, which removal uses to find it again, so a range may
 * change only between RemoveCells and AddCells. Queries mark entries with a fresh stamp to visit
 * each once.
 */
#include "platform/physics/BroadPhase.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void BroadPhase::CellRange(const Bounds& b, int& x0, int& z0, int& x1, int& z1) const {
    // Floor, not truncation, keeps negative cells apart: with cell size 4, x from -1 to 5 covers
    // cells -1 to 1.
    Vector3 lo = b.min(), hi = b.max();
    // Bounds far outside any sane level are clamped so the cell maths stays in range.
    auto cellOf = [&](float v) { return static_cast<int>(std::floor(std::clamp(v / cell, -1.0e8f, 1.0e8f))); };
    x0 = cellOf(lo.x);
    z0 = cellOf(lo.z);
    x1 = cellOf(hi.x);
    z1 = cellOf(hi.z);
}

std::uint32_t BroadPhase::NextStamp() {
    // 0 is skipped because new entries carry it and would look already visited.
    if (++stampCounter == 0) { // wrapped: clear the old stamps once
        for (Entry& e : entries)
            e.stamp = 0;
        stampCounter = 1;
    }
    return stampCounter;
}

void BroadPhase::AddCells(int id, Entry& e) {
    // 16 by 16 cells (256) still go into the grid, 17 by 16 do not.
    long long count = static_cast<long long>(e.x1 - e.x0 + 1) * (e.z1 - e.z0 + 1);
    e.large = count > LARGE_CELLS;
    if (e.large) {
        large.push_back(id);
        return;
    }
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z)
            cells[Key(x, z)].push_back(id);
    // An end below the start means nothing is in the grid yet.
    if (occupiedX1 < occupiedX0) {
        occupiedX0 = e.x0, occupiedX1 = e.x1, occupiedZ0 = e.z0, occupiedZ1 = e.z1;
    } else {
        occupiedX0 = std::min(occupiedX0, e.x0);
        occupiedZ0 = std::min(occupiedZ0, e.z0);
        occupiedX1 = std::max(occupiedX1, e.x1);
        occupiedZ1 = std::max(occupiedZ1, e.z1);
    }
}

void BroadPhase::RemoveCells(int id, Entry& e) {
    if (e.large) {
        large.erase(std::find(large.begin(), large.end(), id));
        return;
    }
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z) {
            auto it = cells.find(Key(x, z));
            if (it == cells.end()) continue;
            auto& v = it->second;
            auto pos = std::find(v.begin(), v.end(), id);
            if (pos != v.end()) v.erase(pos); // keeps the order of the others
        }
}

void BroadPhase::Insert(int id, const Bounds& bounds) {
    if (id >= static_cast<int>(entries.size())) {
        entries.resize(id + 1);
        boundsOf.resize(id + 1);
    }
    Entry& e = entries[id];
    // Inserting a present id again moves it instead of listing it twice.
    if (e.present) RemoveCells(id, e);
    e.present = true;
    boundsOf[id] = bounds;
    CellRange(bounds, e.x0, e.z0, e.x1, e.z1);
    AddCells(id, e);
}

void BroadPhase::Update(int id, const Bounds& bounds) {
    Entry& e = entries[id];
    // Stored even when the cells stay the same, since SetCellSize rebuilds from it.
    boundsOf[id] = bounds;
    int x0, z0, x1, z1;
    CellRange(bounds, x0, z0, x1, z1);
    if (x0 == e.x0 && z0 == e.z0 && x1 == e.x1 && z1 == e.z1) return;
    RemoveCells(id, e);
    e.x0 = x0, e.z0 = z0, e.x1 = x1, e.z1 = z1;
    AddCells(id, e);
}

void BroadPhase::Remove(int id) {
    if (id < 0 || id >= static_cast<int>(entries.size())) return;
    Entry& e = entries[id];
    if (!e.present) return;
    RemoveCells(id, e);
    e.present = false;
}

void BroadPhase::SetCellSize(float size) {
    // The negated test refuses NaN as well.
    if (!(size > 0.0f) || size == cell) return;
    cell = size;
    // Old ranges are in old cell units, so everything is dropped and added again, in id order.
    cells.clear();
    large.clear();
    occupiedX0 = occupiedZ0 = 0;
    occupiedX1 = occupiedZ1 = -1;
    for (int id = 0; id < static_cast<int>(entries.size()); ++id) {
        Entry& e = entries[id];
        if (!e.present) continue;
        CellRange(boundsOf[id], e.x0, e.z0, e.x1, e.z1);
        AddCells(id, e);
    }
}

} // namespace Engine
