/*
 * Connects a component to its world's animation module and carries clip events from a span of play
 * time to the receivers on its object. A derived Evaluate calls QueueEvents while it advances and
 * DispatchEvents once the pose is applied. Queued events wait in one list and are swapped into a
 * second for delivery, so what a handler queues goes to a later dispatch and does not disturb the
 * loop in progress.
 */
#include "platform/animation/AnimationComponent.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationModule.h"
#include "platform/animation/PoseBuffer.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
// A frame that spans more loops than this (a tiny clip after a long hitch) fires the events of
// the last loops only.
constexpr long long MAX_LOOPS_PER_FRAME = 16;
} // namespace

AnimationComponent::AnimationComponent() : pose(std::make_unique<AnimationDetail::PoseBuffer>()) {
    // Both queues swap every frame; giving each room up front keeps frames free of allocation.
    pending.reserve(8);
    delivering.reserve(8);
}
// Defined here because destroying the unique_ptr needs the complete PoseBuffer type, which the
// header only declares.
AnimationComponent::~AnimationComponent() = default;

void AnimationComponent::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("updateMode", updateMode);
}

void AnimationComponent::OnEnable() {
    if (World* w = world()) w->Module<AnimationModule>().Add(this);
}

void AnimationComponent::OnDisable() {
    if (World* w = world())
        if (auto* m = w->GetModule<AnimationModule>()) m->Remove(this);
}

void AnimationComponent::QueueEvents(const AnimationClip& clip, double from, double to, bool includeFrom,
                                     bool looping) {
    const auto& events = clip.events;
    if (events.empty() || to < from) return;
    auto inRange = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    const double len = clip.Length();
    // Clamping makes an end event fire once: with length 0.6, the range (0.55, 0.7] becomes (0.55,
    // 0.6] and takes an event at 0.6, and the next range (0.7, 0.8] becomes the empty (0.6, 0.6].
    if (!looping) {
        from = std::clamp(from, 0.0, len);
        to = std::clamp(to, 0.0, len);
        for (size_t i = 0; i < events.size(); ++i)
            if (inRange(events[i].time)) pending.push_back({&clip, static_cast<int>(i)});
        return;
    }
    // Loop k starts at k * len. With length 0.6 and an event at 0.35, the range (0.5, 1.6] covers
    // loops 0 to 2 and queues the event at 0.95 and 1.55, but not at 0.35.
    long long first = static_cast<long long>(std::floor(from / len));
    long long last = static_cast<long long>(std::floor(to / len));
    if (last - first > MAX_LOOPS_PER_FRAME) first = last - MAX_LOOPS_PER_FRAME;
    for (long long k = first; k <= last; ++k)
        for (size_t i = 0; i < events.size(); ++i)
            if (inRange(static_cast<double>(k) * len + events[i].time))
                pending.push_back({&clip, static_cast<int>(i)});
}

bool AnimationComponent::DispatchEvents() {
    // A dispatch from inside a handler returns at once and leaves its events pending.
    if (pending.empty() || dispatching) return true;
    Ref<AnimationComponent> self(this);
    dispatching = true;
    delivering.swap(pending);
    for (size_t i = 0; i < delivering.size(); ++i) {
        const AnimationClip* clip = delivering[i].clip.Get();
        if (!clip || delivering[i].index >= static_cast<int>(clip->events.size())) continue;
        const AnimationEvent& event = clip->events[delivering[i].index];
        GameObject* go = gameObject();
        bool handled = false;
        // By index: a handler may add components to the object.
        for (size_t c = 0; go && c < go->Components().size(); ++c) {
            Component* component = go->Components()[c].get();
            if (component->IsDestroyRequested()) continue;
            auto* receiver = dynamic_cast<IAnimationEventReceiver*>(component);
            if (!receiver) continue;
            // The call stands before the || so that a receiver is still offered an event another
            // one has taken.
            handled = receiver->OnAnimationEvent(event, *clip) || handled;
            if (!self) return false; // destroyed at once by the handler: members are gone
        }
        if (!handled) ReportUnreceived(event, *clip);
        if (!isActiveAndEnabled() || IsDestroyRequested()) {
            delivering.clear();
            dispatching = false;
            return false;
        }
    }
    delivering.clear();
    dispatching = false;
    return true;
}

void AnimationComponent::ReportUnreceived(const AnimationEvent& event, const AnimationClip& clip) {
    if (std::find(reported.begin(), reported.end(), event.function) != reported.end()) return;
    reported.push_back(event.function);
    Log::Error("AnimationEvent \"" + event.function + "\" of clip \"" + clip.ClipName() + "\" has no receiver on \"" +
                   GetName() + "\"",
               gameObject());
}

} // namespace Engine
