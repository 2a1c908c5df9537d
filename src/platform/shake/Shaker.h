// Shaker: shakes its object (a camera rig, a camera) from shake presets. Shakes add up; each
// runs its preset's envelope and ends by itself, or with Stop/StopAll.
//
// The offset sits on top of whatever moves the object: the shake module puts it on after
// LateUpdate (so the frame renders shaken) and takes it off again at the start of the next
// frame, before fixed steps and Update, so game code only ever sees and moves the unshaken
// transform and the object never drifts. When nobody touched the transform in between, the
// exact unshaken values are put back; otherwise the offset is taken off what is there.
//
// The motion is a pure function of each shake's elapsed time (noise seeded per shake), so it
// looks the same at any frame rate and on every run.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace Engine {

class ShakePreset;

class Shaker : public Component {
public:
    float strength = 1.0f; // scales every shake of this object

    // Starts a shake; returns its id for Stop (0 when the preset is missing).
    int Shake(ShakePreset* preset, float strength = 1.0f);
    void Stop(int shakeId);
    void StopAll();
    int ActiveShakeCount() const { return static_cast<int>(shakes.size()); }

    // The offset applied in the current frame, in the object's own frame.
    const Vector3& positionOffset() const { return positionSum; }
    const Vector3& rotationOffset() const { return rotationSum; } // Euler degrees

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ShakeWorld;
    struct Instance {
        int id;
        Ref<ShakePreset> preset;
        float strength;
        float elapsed;
        std::uint32_t seed;
    };
    // Advances the shakes and puts the new offset on (after LateUpdate).
    void ApplyOffset(float deltaTime, float unscaledDeltaTime);
    // Takes the offset off again (start of the frame, or when disabled).
    void RemoveOffset();

    std::vector<Instance> shakes;
    int nextId = 1;
    std::uint32_t shakeCount = 0;
    Vector3 positionSum{0.0f};
    Vector3 rotationSum{0.0f};
    bool applied = false;
    Vector3 basePosition{0.0f};
    Quaternion baseRotation{1, 0, 0, 0};
    Vector3 appliedPosition{0.0f};
    Quaternion appliedRotation{1, 0, 0, 0};
    Quaternion rotationDelta{1, 0, 0, 0};
};

} // namespace Engine
