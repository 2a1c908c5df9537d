/*
 * Hashes whole numbers into fixed slopes and blends the slopes of neighbouring cells into a curve.
 * It keeps no state, so equal input gives equal noise.
 */
#include "platform/shake/ShakeNoise.h"

#include <cmath>

namespace Engine::ShakeNoise {
namespace {
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float Gradient(std::int32_t cell) { // in [-1, 1]
    // The shift leaves 24 bits, which a float holds exactly: 0 gives -1, 16777215 gives 1.
    return static_cast<float>(Hash(static_cast<std::uint32_t>(cell)) >> 8) * (2.0f / 16777215.0f) - 1.0f;
}
} // namespace

float Perlin(double x) {
    double cell = std::floor(x);
    float f = static_cast<float>(x - cell);
    std::int32_t i = static_cast<std::int32_t>(cell);
    float a = Gradient(i) * f;
    float b = Gradient(i + 1) * (f - 1.0f);
    float fade = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    return 2.0f * (a + (b - a) * fade); // 1-D gradient noise spans ±0.5
}

float SeedOffset(std::uint32_t seed, int axis) {
    return static_cast<float>(Hash(seed * 6u + static_cast<std::uint32_t>(axis)) % 50000u);
}

} // namespace Engine::ShakeNoise
