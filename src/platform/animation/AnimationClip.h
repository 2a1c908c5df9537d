// AnimationClip: a data asset of keyframed local transforms of the parts of a model, float
// curves of component properties, and events at times.
//
// Sections: keys and curves · the clip · sampling onto an object tree (ClipSampler)
//
// Content (JSON), a 0.6 s chop of a low-poly character:
//   {"length": 0.6, "loop": false, "frameRate": 30,
//    "curves": [
//      {"path": "Body/ArmR", "rotation": [[0, 0,0,0], [0.25, -100,0,20], [0.35, 40,0,0], [0.6, 0,0,0]]},
//      {"path": "Body", "position": [[0, 0,0.9,0], [0.35, 0,0.85,0.05], [0.6, 0,0.9,0]]},
//      {"path": "Body/Head", "scale": [[0, 1], [0.3, 1.1], [0.6, 1]]}],
//    "events": [{"time": 0.35, "function": "OnHitEvent"}]}
// A curve's keys are rows [time, x, y, z]: "position" and "rotation" (Euler degrees,
// interpolated per component so spins past 180° work), "scale" ([time, x, y, z] or
// [time, s] for uniform scale), "quaternion" ([time, x, y, z, w], interpolated by slerp;
// used instead of "rotation"). Paths are relative to the animated object ("" is the object
// itself). Values between keys are linear; before the first and after the last key they hold.
#pragma once

#include "platform/animation/AnimationEvent.h"
#include "platform/core/Asset.h"
#include "platform/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;
class Transform;

// ---- keys and curves -----------------------------------------------------------------------
struct Vector3Key {
    float time = 0.0f;
    Vector3 value{0};
};
struct QuaternionKey {
    float time = 0.0f;
    Quaternion value{1, 0, 0, 0};
};
struct FloatKey {
    float time = 0.0f;
    float value = 0.0f;
};

// The local transform of one part over time. Empty key lists leave that property alone.
struct TransformCurve {
    std::string path;
    std::vector<Vector3Key> position;
    std::vector<Vector3Key> euler;         // degrees; takes precedence over quaternion keys
    std::vector<QuaternionKey> quaternion;
    std::vector<Vector3Key> scale;

    bool HasPosition() const { return !position.empty(); }
    bool HasRotation() const { return !euler.empty() || !quaternion.empty(); }
    bool HasScale() const { return !scale.empty(); }
    Vector3 SamplePosition(float time) const;
    Quaternion SampleRotation(float time) const;
    Vector3 SampleScale(float time) const;
};

// A float property of a component on a part, set through IAnimatedFloats.
// Content: {"path": "Lamp", "component": "Light", "property": "intensity", "keys": [[0, 1], [0.5, 0]]}.
struct FloatCurve {
    std::string path;
    std::string component; // registered type name, qualified or short; empty: the first receiver
    std::string property;
    std::vector<FloatKey> keys;
    float Sample(float time) const;
};

// Implemented by components whose float properties clips may animate.
class IAnimatedFloats {
public:
    virtual ~IAnimatedFloats() = default;
    // False when the component has no such property.
    virtual bool GetAnimatedFloat(std::string_view property, float& value) const = 0;
    virtual void SetAnimatedFloat(std::string_view property, float value) = 0;
};

// ---- the clip ------------------------------------------------------------------------------
class AnimationClip : public Asset {
public:
    // Shortest length used for normalised time, so a clip without keys never divides by zero.
    static constexpr float MIN_LENGTH = 1e-3f;

    float length = 0.0f; // seconds; 0 in content means "up to the last key or event"
    bool loop = false;
    float frameRate = 30.0f; // authoring and baking rate; sampling itself is continuous
    std::vector<TransformCurve> curves;
    std::vector<FloatCurve> floatCurves;
    std::vector<AnimationEvent> events; // kept in time order

    float Length() const { return length > MIN_LENGTH ? length : MIN_LENGTH; }
    // Clip time for a play time that may run past the end: wrapped for looping clips,
    // clamped to 0..length otherwise.
    float WrapTime(double playTime) const;
    // Name used by legacy playback and messages: the object name, else the last part of the
    // asset path.
    std::string ClipName() const;

    // ---- building in code (tests, tools)
    TransformCurve& Curve(std::string_view path); // the curve of that path, added when missing
    void AddEvent(AnimationEvent event);          // keeps the events in time order
    AnimationEvent& AddEvent(float time, std::string function);
    // Sets `length` to the time of the last key or event.
    void RecalculateLength();

    // Applies the pose at `time` (wrapped like WrapTime) to `root`'s tree at once. Looks the
    // parts up on every call; keep a ClipSampler to sample the same tree repeatedly.
    void SampleAnimation(GameObject& root, float time) const;

    void Fields(FieldVisitor& f) override;

private:
    friend class ClipSampler;
    std::string Describe() const;
};

// ---- sampling onto an object tree ----------------------------------------------------------
// A clip bound to one object tree: each curve's part is found once, at construction.
class ClipSampler {
public:
    ClipSampler() = default;
    ClipSampler(const AnimationClip& clip, GameObject& root);
    void Sample(float time);
    int BoundCount() const; // curves whose part was found

private:
    Ref<const AnimationClip> clip;
    std::vector<Ref<Transform>> parts;      // per curve; null when the path is missing
    std::vector<Ref<IAnimatedFloats>> floats; // per float curve
};

// Looks up the part at `path` under `root` ("" is root itself).
Transform* FindAnimatedPart(Transform& root, std::string_view path);
// The IAnimatedFloats component on `part` that matches `componentType` (see FloatCurve).
IAnimatedFloats* FindAnimatedFloats(Transform& part, std::string_view componentType);

} // namespace Engine
