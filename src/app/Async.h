// Deferred work on the application's routine host (AppBase::Coroutines()). Continuations run
// after the object that asked for them may be gone (a scene change, a destroyed object): they
// must hold Refs and check them. Without an application host the call logs an error and the
// continuation never runs.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/InlineFunction.h"
#include "platform/routines/RoutineScheduler.h"

#include <functional>

namespace Framework {

class Async {
public:
    // The continuation is kept in the routine's pooled frame: a call that captures a few Refs
    // and numbers allocates nothing.
    // After `duration` seconds of scaled game time (at least until the next frame).
    static Engine::RoutineHandle Delay(float duration, Engine::InlineAction onComplete);
    // At the end of the current frame, after rendering.
    static Engine::RoutineHandle SkipFrame(Engine::InlineAction onComplete);
    // Once `condition` holds; tested at once and then once per frame.
    static Engine::RoutineHandle WaitUntil(std::function<bool()> condition, Engine::InlineAction onComplete);
};

} // namespace Framework
