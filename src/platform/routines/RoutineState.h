// Internal: the scheduler's record of one running routine (shared by Routine.cpp and
// RoutineScheduler.cpp; not for game code).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/routines/Routine.h"

#include <coroutine>
#include <cstdint>
#include <functional>

namespace Engine {
class RoutineScheduler;

namespace RoutineDetail {

struct State {
    RoutineScheduler* scheduler = nullptr;
    Ref<Component> host;
    std::uint32_t hostDeactivations = 0; // the host object's count when the routine started

    std::coroutine_handle<Promise> top;  // the started routine (owned)
    std::coroutine_handle<Promise> leaf; // the innermost nested routine, the one to resume

    WaitKind wait = WaitKind::None;
    int waitFrame = 0;                // frame in which the wait began
    double resumeAt = 0.0;            // clock value (seconds) for timed waits
    std::uint64_t endOfFramePass = 0; // end-of-frame passes already begun when the wait began
    std::function<bool()> predicate;

    bool busy = false; // resuming or testing its predicate: stopping must wait
    bool stopRequested = false;
    bool finished = false; // ran to its end or failed
    bool failed = false;   // threw
    bool done = false;     // frame destroyed; the entry leaves the list at the next compaction
};

} // namespace RoutineDetail
} // namespace Engine
