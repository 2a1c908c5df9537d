// Smooth deterministic noise for shakes: 1-D gradient (Perlin) noise in [-1, 1] that is 0 at
// every whole number, so a shake sampled from a whole-number seed starts without a jump.
#pragma once

#include <cstdint>

namespace Engine::ShakeNoise {
float Perlin(double x);
// A whole-number offset into the noise for one axis of one shake.
float SeedOffset(std::uint32_t seed, int axis);
} // namespace Engine::ShakeNoise
