// The engine's random generator (process-wide, seedable for tests and replays).
#pragma once

#include "platform/core/Math.h"

#include <cstdint>


namespace Engine::Random {
void InitState(std::uint32_t seed);
std::uint32_t NextUInt();
// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
float value(); // [0, 1]
Vector3 insideUnitSphere();
Vector2 insideUnitCircle();
Vector3 onUnitSphere();
Quaternion rotation();
} // namespace Engine::Random
