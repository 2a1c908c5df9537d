/*
 * Produces the engine's random numbers from one shared four-word state. InitState sets that state
 * and NextUInt advances it; the other functions draw through NextUInt, so each draw shifts the
 * sequence for later callers.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace Engine::Random {
namespace {
// xorshift128: small, fast and reproducible across platforms.
std::uint32_t s[4] = {123456789u, 362436069u, 521288629u, 88675123u};
} // namespace

void InitState(std::uint32_t seed) {
    // Expand the seed like the original generator's initialisation (a linear step).
    s[0] = seed;
    // The + 1 keeps the state from being all zero, where xorshift would stay forever: seed 0 gives
    // s[1] = 1.
    s[1] = s[0] * 1812433253u + 1u;
    s[2] = s[1] * 1812433253u + 1u;
    s[3] = s[2] * 1812433253u + 1u;
}

std::uint32_t NextUInt() {
    std::uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uint32_t span = static_cast<std::uint32_t>(hi - lo);
    // Range(3, 7) has span 4, so a draw of 10 gives 3 + 2 = 5.
    return lo + static_cast<int>(NextUInt() % span);
}

float value() { return static_cast<float>(NextUInt() & 0x7FFFFF) / static_cast<float>(0x7FFFFF); }

float Range(float lo, float hi) { return lo + (hi - lo) * value(); }

Vector3 insideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}
Vector2 insideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}
// Points very near the centre are redrawn, because dividing by a tiny length is unstable.
Vector3 onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        float m = std::sqrt(glm::dot(p, p));
        if (m > 1e-4f) return p / m;
    }
}
Quaternion rotation() { return Rotation::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f)); }
} // namespace Engine::Random
