// Animation events: a named call placed at a time on a clip ("OnHitEvent" at 0.32 s of a chop,
// "Sfx3D" with a sound asset on a footstep).
//
// Receivers: when an animation component crosses an event's time, every component on the
// animated object (the object that carries the Animator, AnimationPlayer or Animation) that
// implements IAnimationEventReceiver is offered the event, in component order, enabled or not
// (as the engine's message calls do). A receiver picks the events it knows by `function` and
// returns true for them; an event that no receiver takes is reported once per animated object
// and name. Events are delivered after the frame's pose is applied; if a handler disables or
// destroys the animation component, the rest of that frame's events are dropped.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Object.h"

#include <string>

namespace Engine {

class FieldVisitor;
class AnimationClip;

struct AnimationEvent {
    float time = 0.0f;    // seconds from the clip's start, 0..length
    std::string function; // handler name the receivers dispatch on
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
    Ref<Asset> asset;     // optional asset argument (a sound effect, a prefab)

    // Content: {"time": 0.32, "function": "Sfx3D", "float": 0, "int": 0, "string": "",
    //           "asset": {"asset": "Sounds/ChopWood"}}; only time and function are required.
    void Fields(FieldVisitor& f);
};

class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    // Returns true when this receiver handled the event. `clip` is the clip that raised it.
    virtual bool OnAnimationEvent(const AnimationEvent& event, const AnimationClip& clip) = 0;
};

} // namespace Engine
