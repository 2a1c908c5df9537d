// Base of the three animation components (Animator, AnimationPlayer, Animation): the clock
// they follow, their place in the animation module's frame pass, the pose they write, and the
// delivery of clip events to the receivers on their object (see AnimationEvent.h).
//
// The module evaluates every enabled animation component once per frame, after Update and
// the routines and before LateUpdate, with the frame's scaled delta time (or the real delta
// time for UnscaledTime). Parameters set in Update are therefore seen in the same frame, and
// LateUpdate sees the animated pose.
#pragma once

#include "platform/animation/AnimationTypes.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AnimationClip;
struct AnimationEvent;
namespace AnimationDetail {
class PoseBuffer;
}

class AnimationComponent : public Component {
public:
    AnimationComponent();
    ~AnimationComponent() override;

    AnimationUpdateMode updateMode = AnimationUpdateMode::Normal;

    // Advances by `deltaTime` seconds, applies the pose and delivers the events crossed.
    // The module calls it once per frame; tools and tests may call it directly.
    virtual void Evaluate(float deltaTime) = 0;

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;  // derived overrides call these first
    void OnDisable() override;

    AnimationDetail::PoseBuffer& Pose() { return *pose; }
    // Queues the events of `clip` whose times lie in the play-time range (from, to] — [from, to]
    // when includeFrom. Looping play is unrolled, so each event fires once per loop crossed, in
    // time order; otherwise the range is clamped to the clip, so end events fire once.
    void QueueEvents(const AnimationClip& clip, double from, double to, bool includeFrom, bool looping);
    // Delivers the queued events in order. Returns false when a handler destroyed or disabled
    // this component; the caller must then touch nothing more.
    bool DispatchEvents();

private:
    struct Pending {
        Ref<const AnimationClip> clip;
        int index;
    };
    void ReportUnreceived(const AnimationEvent& event, const AnimationClip& clip);

    std::unique_ptr<AnimationDetail::PoseBuffer> pose;
    std::vector<Pending> pending;
    std::vector<Pending> delivering;
    std::vector<std::string> reported; // event names already reported as unreceived
    bool dispatching = false;
};

} // namespace Engine
