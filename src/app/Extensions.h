// Conveniences used across the game.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Random.h"

#include <array>
#include <vector>

namespace Engine {
class Transform;
}

namespace Framework::Extensions {

// Local position 0, rotation identity, scale 1.
void ResetLocal(Engine::Transform& transform);
// The world position plus the offsets.
Engine::Vector3 GetPositionOffset(const Engine::Transform& transform, float offsetX, float offsetY, float offsetZ);

// A uniformly drawn element (Engine::Random); the list must not be empty.
template <class T> T& RandomResult(std::vector<T>& list) {
    return list[Engine::Random::Range(0, static_cast<int>(list.size()))];
}
template <class T> const T& RandomResult(const std::vector<T>& list) {
    return list[Engine::Random::Range(0, static_cast<int>(list.size()))];
}
template <class T, std::size_t N> T& RandomResult(std::array<T, N>& array) {
    return array[Engine::Random::Range(0, static_cast<int>(N))];
}

inline float ToFloat(int value) { return static_cast<float>(value); }

} // namespace Framework::Extensions
