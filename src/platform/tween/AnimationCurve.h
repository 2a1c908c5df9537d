// AnimationCurve: keyed values with cubic Hermite interpolation between keys, as authored
// in content for easing and fall-off curves:
//
//     {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 2},
//               {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}
//
// Outside the key range the curve holds its first or last value (clamp). A segment whose
// outgoing tangent or whose next key's incoming tangent is infinite is a step: it keeps the
// first key's value until the next key. JSON has no infinity, so a tangent of magnitude 1e30
// or more counts as infinite too.
#pragma once

#include <vector>

namespace Engine {

class FieldVisitor;

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope (value per time) arriving at the key
    float outTangent = 0.0f; // slope leaving the key
    // Weighted tangents are not evaluated; the weights are kept so content round-trips.
    float inWeight = 1.0f / 3.0f;
    float outWeight = 1.0f / 3.0f;

    Keyframe() = default;
    Keyframe(float t, float v, float inT = 0.0f, float outT = 0.0f)
        : time(t), value(v), inTangent(inT), outTangent(outT) {}
    void Fields(FieldVisitor& f);
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for a curve without keys.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keyList; }
    int length() const { return static_cast<int>(keyList.size()); }
    // Inserts in time order; returns the index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void SetKeys(std::vector<Keyframe> keys);
    // Time of the first and last key (0 without keys).
    float StartTime() const { return keyList.empty() ? 0.0f : keyList.front().time; }
    float EndTime() const { return keyList.empty() ? 0.0f : keyList.back().time; }

    void Fields(FieldVisitor& f);

private:
    void Sort();
    std::vector<Keyframe> keyList; // sorted by time
};

} // namespace Engine
