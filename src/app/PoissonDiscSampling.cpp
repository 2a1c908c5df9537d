/*
 * Scatters points by trying random candidates around active spawn points until no spawn point is
 * left. GeneratePoints owns the points, the spawn list and the grid; IsValid checks a candidate
 * against nearby grid cells only, so a check does not slow down as points are added.
 */
#include "app/PoissonDiscSampling.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace Framework {

std::vector<Engine::Vector2> PoissonDiscSampling::GeneratePoints(float radius, Engine::Vector2 region,
                                                                 int numSamplesBeforeRejection) {
    std::vector<Engine::Vector2> points;
    if (radius <= 0.0f || region.x <= 0.0f || region.y <= 0.0f) return points;
    // A cell's diagonal equals the radius, so a cell holds at most one point.
    float cellSize = radius / 1.4142135f;
    Grid grid;
    // Rounded up so a partly covered last column or row has cells too: with a cell size of 1, a
    // region 10.5 wide gets 11 columns.
    grid.columns = static_cast<int>(std::ceil(region.x / cellSize));
    grid.rows = static_cast<int>(std::ceil(region.y / cellSize));
    grid.cells.assign(static_cast<std::size_t>(grid.columns) * grid.rows, 0);

    // The centre only seeds the search. It is not in points, so later points may land closer to it
    // than the radius.
    std::vector<Engine::Vector2> spawnPoints{region * 0.5f};
    while (!spawnPoints.empty()) {
        int spawnIndex = Engine::Random::Range(0, static_cast<int>(spawnPoints.size()));
        Engine::Vector2 centre = spawnPoints[spawnIndex];
        bool accepted = false;
        for (int i = 0; i < numSamplesBeforeRejection; ++i) {
            float angle = Engine::Random::value() * Engine::Mathf::PI * 2.0f;
            Engine::Vector2 direction(std::sin(angle), std::cos(angle));
            Engine::Vector2 candidate = centre + direction * Engine::Random::Range(radius, 2.0f * radius);
            if (IsValid(candidate, region, cellSize, radius, points, grid)) {
                points.push_back(candidate);
                spawnPoints.push_back(candidate);
                // The size is read after the push, so the first point is stored as 1 and 0 still
                // means empty.
                grid.At(static_cast<int>(candidate.x / cellSize), static_cast<int>(candidate.y / cellSize)) =
                    static_cast<int>(points.size());
                accepted = true;
                break;
            }
        }
        // A spawn point stays active after a success and is dropped after a full round of misses,
        // which is what ends the loop. With zero samples the centre is dropped at once and the
        // result is empty.
        if (!accepted) spawnPoints.erase(spawnPoints.begin() + spawnIndex);
    }
    return points;
}

bool PoissonDiscSampling::IsValid(Engine::Vector2 candidate, Engine::Vector2 region, float cellSize, float radius,
                                  const std::vector<Engine::Vector2>& points, const Grid& grid) {
    if (!(candidate.x >= 0.0f && candidate.x < region.x && candidate.y >= 0.0f && candidate.y < region.y)) return false;
    int cx = static_cast<int>(candidate.x / cellSize);
    int cy = static_cast<int>(candidate.y / cellSize);
    // The radius is about 1.414 cells, so a conflicting point is at most two cells away on either
    // axis. The window is cut at the grid's edges: column 0 of 11 checks 0 to 2.
    int x0 = std::max(0, cx - 2), x1 = std::min(cx + 2, grid.columns - 1);
    int y0 = std::max(0, cy - 2), y1 = std::min(cy + 2, grid.rows - 1);
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            int index = grid.At(x, y) - 1;
            if (index < 0) continue;
            Engine::Vector2 d = candidate - points[index];
            if (d.x * d.x + d.y * d.y < radius * radius) return false;
        }
    return true;
}

} // namespace Framework
