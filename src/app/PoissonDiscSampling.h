// Poisson-disc sampling: points scattered over a rectangle with none closer than a radius
// (grid-accelerated dart throwing from the region's centre). Draws come from Engine::Random.
#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace Framework {

class PoissonDiscSampling {
public:
    // Points in [0, width) × [0, height), in acceptance order; the centre itself is not one.
    static std::vector<Engine::Vector2> GeneratePoints(float radius, Engine::Vector2 sampleRegionSize,
                                                       int numSamplesBeforeRejection);

    // The grid: columns × rows cells, each 0 (empty) or 1 + the index of its point.
    struct Grid {
        int columns = 0;
        int rows = 0;
        std::vector<int> cells;
        int& At(int x, int y) { return cells[static_cast<std::size_t>(x) * rows + y]; }
        int At(int x, int y) const { return cells[static_cast<std::size_t>(x) * rows + y]; }
    };
    static bool IsValid(Engine::Vector2 candidate, Engine::Vector2 sampleRegionSize, float cellSize, float radius,
                        const std::vector<Engine::Vector2>& points, const Grid& grid);
};

} // namespace Framework
