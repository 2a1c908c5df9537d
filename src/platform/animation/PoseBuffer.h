// Internal to the animation module: blends weighted clip samples into the local transforms
// (and animated floats) of one object tree.
//
// A frame is BeginFrame, then per layer BeginLayer / AddClip... / EndLayer(weight), then Apply.
// Inside a layer the clips' weights add up (normally to 1, less while an empty state fades in);
// a property that one clip animates and another does not takes the missing share from the
// default pose (writeDefaults) or from the value below. The layer then overrides what is
// below it by layerWeight × (the share of clip weight). With writeDefaults every bound
// property starts the frame at its default (the pose captured when it was first bound), so a
// part that no playing clip animates returns to rest; without it, it keeps its current value.
// Buffers are sized when clips are bound; frames allocate nothing.
#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::AnimationDetail {

// A clip's curves mapped to the buffer's channels (-1: the part is missing or a duplicate).
struct ClipChannels {
    Ref<const AnimationClip> clip;
    std::vector<int> transforms;
    std::vector<int> floats;
};

class PoseBuffer {
public:
    // Drops every binding (without restoring) and targets `root`'s tree from now on.
    void Reset(GameObject* root, bool writeDefaults);
    // Writes the captured defaults back to every bound property.
    void RestoreDefaults();
    // Binds the clip's curves (once per clip); the pointer stays valid until Reset.
    const ClipChannels* Bind(const AnimationClip& clip);
    std::size_t TransformChannelCount() const { return transforms.size(); }

    void BeginFrame();
    void BeginLayer();
    // `clipTime` is already wrapped into the clip (AnimationClip::WrapTime).
    void AddClip(const ClipChannels& channels, float clipTime, float weight);
    void EndLayer(float layerWeight);
    void Apply();

private:
    enum : std::uint8_t { POS = 1, ROT = 2, SCALE = 4 };
    struct TransformChannel {
        Ref<Transform> target;
        std::uint8_t animated = 0;
        Vector3 defPos{0}, defScale{1};
        Quaternion defRot{1, 0, 0, 0};
        Vector3 pos{0}, scale{1};
        Quaternion rot{1, 0, 0, 0};
        Vector3 accPos{0}, accScale{0};
        Quaternion accRot{0, 0, 0, 0};
        float wPos = 0, wRot = 0, wScale = 0;
    };
    struct FloatChannel {
        Ref<IAnimatedFloats> target;
        std::string property;
        float def = 0, value = 0, acc = 0, w = 0;
    };
    int TransformChannelFor(Transform* part);
    int FloatChannelFor(IAnimatedFloats* target, const std::string& property);

    Ref<GameObject> root;
    bool writeDefaults = true;
    std::vector<TransformChannel> transforms;
    std::vector<FloatChannel> floats;
    std::vector<std::unique_ptr<ClipChannels>> clips;
    float layerClipWeight = 0.0f;
};

} // namespace Engine::AnimationDetail
