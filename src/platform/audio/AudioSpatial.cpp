/*
 * Computes how loud and at what pitch a positioned source is heard, keeping no state, so results
 * depend only on the arguments passed in by AudioWorld::Sync.
 */
#include "platform/audio/AudioSpatial.h"

#include <algorithm>
#include <cmath>

namespace Engine::AudioSpatial {

float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                  const std::vector<Vector2>& curve) {
    // These floors keep the divisions below away from zero, and maxD never falls under minD, which
    // std::clamp requires of its bounds.
    const float minD = std::max(0.0001f, minDistance);
    const float maxD = std::max(minD, maxDistance);
    const float d = std::max(0.0f, distance);
    switch (mode) {
    case AudioRolloffMode::Logarithmic: return minD / std::clamp(d, minD, maxD);
    case AudioRolloffMode::Linear:
        if (maxD <= minD) return d <= minD ? 1.0f : 0.0f;
        return 1.0f - (std::clamp(d, minD, maxD) - minD) / (maxD - minD);
    case AudioRolloffMode::Custom: break;
    }
    const float x = d / maxD;
    if (curve.empty()) return std::clamp(1.0f - x, 0.0f, 1.0f);
    if (x <= curve.front().x) return curve.front().y;
    for (size_t i = 1; i < curve.size(); ++i)
        if (x <= curve[i].x) {
            // With points (0, 1), (0.5, 0.2) and (1, 0), x = 0.25 falls in the first stretch and
            // gives 1 - 0.8 * 0.25 / 0.5 = 0.6.
            const Vector2& a = curve[i - 1];
            const Vector2& b = curve[i];
            float span = b.x - a.x;
            return span > 0.0f ? a.y + (b.y - a.y) * (x - a.x) / span : b.y;
        }
    return curve.back().y;
}

float DopplerFactor(const Vector3& toSource, const Vector3& sourceVelocity, const Vector3& listenerVelocity,
                    float dopplerLevel) {
    float len = std::sqrt(glm::dot(toSource, toSource));
    if (dopplerLevel <= 0.0f || len < 1e-5f) return 1.0f;
    Vector3 dir = toSource / len;
    // Speeds towards each other: the listener along dir, the source against it.
    const float limit = SPEED_OF_SOUND * 0.9f;
    float listenerTowards = std::clamp(glm::dot(listenerVelocity, dir) * dopplerLevel, -limit, limit);
    float sourceTowards = std::clamp(-glm::dot(sourceVelocity, dir) * dopplerLevel, -limit, limit);
    // A source approaching a still listener at 34.33 m/s gives 343.3 / 308.97, about 1.11. The 90%
    // limit keeps the divisor at a tenth of the speed of sound or more.
    float factor = (SPEED_OF_SOUND + listenerTowards) / (SPEED_OF_SOUND - sourceTowards);
    return std::clamp(factor, 0.25f, 4.0f);
}

} // namespace Engine::AudioSpatial
