/*
 * Evaluates keyed curves and keeps their keys in time order. The constructor, SetKeys and loading
 * all end in Sort, and AddKey inserts at the right place, so Evaluate can find its segment by
 * binary search without checking the order. The factories build two-key curves through the same
 * constructor.
 */
#include "platform/tween/AnimationCurve.h"

#include "platform/core/Fields.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float INFINITE_TANGENT = 1e30f;
// NaN is not finite, so a NaN tangent makes a step too.
bool IsInfinite(float tangent) { return !std::isfinite(tangent) || std::fabs(tangent) >= INFINITE_TANGENT; }
} // namespace

void Keyframe::Fields(FieldVisitor& f) {
    f("time", time);
    f("value", value);
    f("inTangent", inTangent);
    f("outTangent", outTangent);
    f("inWeight", inWeight);
    f("outWeight", outWeight);
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keyList(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe(t0, v0, 0.0f, 0.0f), Keyframe(t1, v1, 0.0f, 0.0f)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({Keyframe(t0, value, 0.0f, 0.0f), Keyframe(t1, value, 0.0f, 0.0f)});
}

void AnimationCurve::Sort() {
    // Stable, so keys that share a time keep their given order; between segments, the last of them
    // starts the next one.
    std::stable_sort(keyList.begin(), keyList.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keyList = std::move(keys);
    Sort();
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Goes after keys of equal time, as Sort would leave it: adding time 1 to keys at 0, 1 and 2
    // returns index 2.
    auto it = std::upper_bound(keyList.begin(), keyList.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    it = keyList.insert(it, key);
    return static_cast<int>(it - keyList.begin());
}

float AnimationCurve::Evaluate(float time) const {
    if (keyList.empty()) return 0.0f;
    const Keyframe& first = keyList.front();
    const Keyframe& last = keyList.back();
    if (keyList.size() == 1 || time <= first.time) return first.value;
    if (time >= last.time) return last.value;

    // The segment [k0, k1) holding `time`.
    auto next =
        std::upper_bound(keyList.begin(), keyList.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float span = k1.time - k0.time;
    if (span <= 0.0f) return k1.value;
    if (IsInfinite(k0.outTangent) || IsInfinite(k1.inTangent)) return k0.value;

    // For Linear(0, 0, 2, 4) at time 0.5, s is 0.25 and both tangents are 2. The terms are 0,
    // 0.5625, 0.625 and -0.1875, which add up to 1, the point on the line.
    const float s = (time - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit time; the Hermite basis wants them per segment.
    return h00 * k0.value + h10 * k0.outTangent * span + h01 * k1.value + h11 * k1.inTangent * span;
}

void AnimationCurve::Fields(FieldVisitor& f) {
    f("keys", keyList);
    if (f.IsLoading()) Sort();
}

} // namespace Engine
