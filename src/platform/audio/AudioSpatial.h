// The arithmetic of 3D sound, shared by every backend so that the null backend and OpenAL
// hear the same gains and pitches: distance roll-off, the spatial blend between 2D and 3D,
// and the doppler shift.
#pragma once

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

#include <vector>

namespace Engine {

// Logarithmic: min/d between min and max distance, held beyond max (the engine's default).
// Linear: 1 at min distance falling to 0 at max distance.
// Custom: a curve of gain over distance/maxDistance (see RolloffGain).
enum class AudioRolloffMode { Logarithmic, Linear, Custom };
inline EnumNames EnumNamesOf(AudioRolloffMode) {
    static const char* n[] = {"Logarithmic", "Linear", "Custom"};
    return {n, 3};
}

namespace AudioSpatial {
inline constexpr float SPEED_OF_SOUND = 343.3f; // m/s

// Gain of the 3D part at `distance` metres. `curve` (Custom only) holds points (x = distance /
// maxDistance, y = gain) in increasing x, joined by straight lines and held at the ends; an
// empty curve is the straight line from 1 at distance 0 to 0 at maxDistance.
float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                  const std::vector<Vector2>& curve);
// The engine's spatial blend: 0 is fully 2D (no roll-off), 1 fully 3D.
inline float BlendGain(float spatialBlend, float rolloffGain) {
    float b = Mathf::Clamp01(spatialBlend);
    return (1.0f - b) + b * rolloffGain;
}
// Pitch factor heard by a listener; `toSource` points from the listener to the source.
// Velocities in m/s; the factor is kept within [0.25, 4] so fast frames cannot blow it up.
float DopplerFactor(const Vector3& toSource, const Vector3& sourceVelocity, const Vector3& listenerVelocity,
                    float dopplerLevel);
} // namespace AudioSpatial

} // namespace Engine
