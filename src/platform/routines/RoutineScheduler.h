// RoutineScheduler: the world module that runs routines, and the host API game code uses.
//
// Every component can host routines. A host's routines end when the component is destroyed
// or its game object leaves the active hierarchy (SetActive(false) on it or a parent), as the
// engine's coroutines do; disabling only the component does not stop them. A routine cannot
// start on an inactive object (an error is logged and an empty handle returned).
//
// Resumption: time, frame and condition waits after Update (FramePhase::AfterUpdate), in
// start order; end-of-frame waits after rendering (FramePhase::EndOfFrame).
#pragma once

#include "platform/core/World.h"
#include "platform/routines/Routine.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace Engine {

namespace RoutineDetail {
struct State;
}

// Weak handle of a started routine. It stays set after the routine ended (like the engine's
// coroutine handle); IsRunning tells whether it still runs. Stopping an ended routine does
// nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return set; }
    void Reset() {
        state.reset();
        set = false;
    }
    bool operator==(const RoutineHandle& other) const;

private:
    friend class RoutineScheduler;
    friend void StopRoutine(RoutineHandle& handle);
    explicit RoutineHandle(std::weak_ptr<RoutineDetail::State> s) : state(std::move(s)), set(true) {}
    std::weak_ptr<RoutineDetail::State> state;
    bool set = false;
};

class RoutineScheduler final : public WorldModule {
public:
    explicit RoutineScheduler(World& world);
    ~RoutineScheduler() override;

    // Runs the routine at once up to its first wait; empty handle when it cannot start.
    RoutineHandle Start(Component& host, Routine routine);
    // Ends the routine: its frame is destroyed now, or when it next suspends if it is the
    // one running at this moment.
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& host);

    // Routines still running, of one host or of all.
    int RunningCount(const Component* host = nullptr) const;

    // Clocks the waits use, in seconds since the scheduler was created.
    double ScaledClock() const { return scaledClock; }
    double RealClock() const { return realClock; }
    const World& world() const { return owner; }

    void OnPhase(FramePhase phase) override;

    // Internal: called by a routine's wait when it suspends.
    void BeginWait(RoutineDetail::State& state, RoutineDetail::WaitKind kind, double seconds,
                   std::function<bool()> predicate);

private:
    void ResumeWaits();
    void ResumeEndOfFrame();
    void Resume(RoutineDetail::State& state);
    bool HostValid(const RoutineDetail::State& state) const;
    bool TestPredicate(RoutineDetail::State& state);
    void Finish(RoutineDetail::State& state);
    void Compact();

    World& owner;
    std::vector<std::shared_ptr<RoutineDetail::State>> routines;
    double scaledClock = 0.0;
    double realClock = 0.0;
    std::uint64_t endOfFramePasses = 0;
    int passDepth = 0;
    bool shuttingDown = false;
};

// ---- convenience for game code -----------------------------------------------------------
// Starts a routine on `host` with the scheduler of the host's world.
RoutineHandle StartRoutine(Component& host, Routine routine);
// Stops the routine if it runs and clears the handle.
void StopRoutine(RoutineHandle& handle);
void StopAllRoutines(Component& host);

namespace RoutineDetail {
// Keeps a callable (and what it captured by value) alive in a coroutine frame for as long as
// the routine it makes runs.
template <class F> Routine HoldCallable(F callable) { co_await callable(); }
} // namespace RoutineDetail

// Starts the routine returned by `callable()`, keeping the callable itself alive meanwhile.
template <class F>
requires(std::is_invocable_r_v<Routine, std::decay_t<F>&> && !std::is_same_v<std::decay_t<F>, Routine>) RoutineHandle
    StartRoutine(Component& host, F&& callable) {
    return StartRoutine(host, RoutineDetail::HoldCallable(std::decay_t<F>(std::forward<F>(callable))));
}

// Registers the module type with the type registry.
void RegisterRoutineTypes();

} // namespace Engine
