// The area test of the car's smash trigger, on the ground plane (x and z; heights ignored).
#pragma once

#include "platform/core/Math.h"

namespace Framework {

class CustomPhysics {
public:
    // True when all four edge tests pass (0 counts as inside). Corners C1..C4 in order; the
    // edge C3–C4 is not tested, so a point beyond it passes: callers limit that side themselves.
    static bool PointIntersectsRotatedRectangle(Engine::Vector3 rectanglePoint1Position,
                                                Engine::Vector3 rectanglePoint2Position,
                                                Engine::Vector3 rectanglePoint3Position,
                                                Engine::Vector3 rectanglePoint4Position, float pointToCheckX,
                                                float pointToCheckZ);
};

} // namespace Framework
