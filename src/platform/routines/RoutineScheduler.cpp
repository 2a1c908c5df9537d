// Sections: handle · start and stop · frame passes · waits · convenience
#include "platform/routines/RoutineScheduler.h"

#include "platform/core/BlockPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/routines/RoutineState.h"

#include <algorithm>
#include <exception>

namespace Engine {

using RoutineDetail::State;
using RoutineDetail::WaitKind;

namespace {
// Timed waits end when the clock is within this of the due time, so that a wait of 1 s
// stepped by 50 frames of 0.02 s (not exact in binary) ends on the 50th frame, not the 51st.
constexpr double TIME_TOLERANCE = 1e-5;
} // namespace

// ---- handle ------------------------------------------------------------------------------
bool RoutineHandle::IsRunning() const {
    auto s = state.lock();
    return s && !s->done && !s->finished && !s->stopRequested;
}

// Compares the identity of the shared state without locking it, so two handles to one routine
// still match after its State is gone.
bool RoutineHandle::operator==(const RoutineHandle& other) const {
    return set == other.set && !state.owner_before(other.state) && !other.state.owner_before(state);
}

// ---- start and stop ----------------------------------------------------------------------
RoutineScheduler::RoutineScheduler(World& world) : owner(world) {}

RoutineScheduler::~RoutineScheduler() {
    // Set before any frame is destroyed: a local's destructor that calls Start then gets an empty
    // handle instead of adding to the list.
    shuttingDown = true;
    for (size_t i = 0; i < routines.size(); ++i) {
        State& s = *routines[i];
        if (!s.done) Finish(s);
    }
    routines.clear();
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine) {
    // On this and the next early return the parameter still owns the frame, which is destroyed
    // without having run.
    if (!routine.IsValid() || shuttingDown) return {};
    GameObject* go = host.gameObject();
    if (!go || !go->activeInHierarchy() || !go->IsInScene()) {
        std::string name = go ? go->GetName() : std::string();
        Log::Error("Coroutine couldn't be started because the the game object '" + name + "' is inactive!", &host);
        return {};
    }
    auto s = std::allocate_shared<State>(PoolAllocator<State>());
    s->scheduler = this;
    s->host = &host;
    // Any later change of this count ends the routine, see HostValid.
    s->hostDeactivations = go->DeactivationCount();
    s->top = routine.Release();
    s->leaf = s->top;
    // Must be set before the first resume, because the awaiters reach the scheduler through it. It
    // is a raw pointer; the shared pointer in the list keeps the State alive.
    s->top.promise().state = s.get();
    // Listed before its first step, so that a StopAll called from inside the routine finds it and
    // marks it.
    routines.push_back(s);
    // Runs up to the first wait within this call, so the returned handle may belong to a routine
    // that has already ended.
    Resume(*s);
    return RoutineHandle(s);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.state.lock();
    if (!s || s->done || s->scheduler != this) return;
    if (s->busy)
        s->stopRequested = true; // it is on the call stack: end it when it suspends
    else
        Finish(*s);
}

void RoutineScheduler::StopAll(const Component& host) {
    for (size_t i = 0; i < routines.size(); ++i) {
        // Finish runs destructors that may start routines and grow the list. The index survives
        // that where an iterator would not, and the copy keeps this State alive.
        std::shared_ptr<State> s = routines[i];
        if (s->done || s->host.Get() != &host) continue;
        if (s->busy)
            s->stopRequested = true;
        else
            Finish(*s);
    }
}

int RoutineScheduler::RunningCount(const Component* host) const {
    int n = 0;
    for (auto& s : routines)
        if (!s->done && !s->finished && !s->stopRequested && (!host || s->host.Get() == host) && HostValid(*s)) ++n;
    return n;
}

// False once the host is gone or its object's deactivation count has moved since Start. Whether
// the object is active now is not asked, so switching it off and on again between two checks still
// ends the routine.
bool RoutineScheduler::HostValid(const State& s) const {
    const Component* c = s.host.Get();
    if (!c) return false;
    const GameObject* go = c->gameObject();
    return go && go->DeactivationCount() == s.hostDeactivations;
}

void RoutineScheduler::Finish(State& s) {
    if (s.done) return;
    s.done = true;
    s.wait = WaitKind::None;
    // Destroying the frame runs the destructors of its locals, which may call back into the
    // scheduler; the entry is already marked, and the list is only compacted between passes.
    auto predicate = std::move(s.predicate);
    // The handles are cleared before the frame goes, so code called from its destructors finds
    // nothing left to resume or destroy. Destroying the top frame also frees the nested ones.
    auto top = std::exchange(s.top, {});
    s.leaf = {};
    if (top) top.destroy();
}

void RoutineScheduler::Compact() {
    // Erasing would shift entries under a loop that is still running, so only the outermost pass
    // compacts. A routine that ends outside a pass stays listed, marked done, until the next pass
    // is over.
    if (passDepth > 0) return;
    std::erase_if(routines, [](const std::shared_ptr<State>& s) { return s->done; });
}

// ---- frame passes ------------------------------------------------------------------------
void RoutineScheduler::OnPhase(FramePhase phase) {
    switch (phase) {
    case FramePhase::Input:
        // Input is the first phase: the clocks include this frame before any script runs.
        scaledClock += owner.time.deltaTime;
        realClock += owner.time.unscaledDeltaTime;
        break;
    case FramePhase::AfterUpdate:
        ResumeWaits();
        break;
    case FramePhase::EndOfFrame:
        ResumeEndOfFrame();
        break;
    default:
        break;
    }
}

void RoutineScheduler::ResumeWaits() {
    const int frame = owner.time.frameCount;
    ++passDepth;
    // Routines started during the pass are appended; their waits began this frame, so they
    // are skipped until the next one.
    for (size_t i = 0; i < routines.size(); ++i) {
        std::shared_ptr<State> keep = routines[i];
        State& s = *keep;
        if (s.done) continue;
        if (!HostValid(s) || s.finished) {
            Finish(s);
            continue;
        }
        // A wait begun in frame 10 is first tested in frame 11, so a routine that waits again when
        // resumed here cannot run twice in one pass.
        if (s.waitFrame >= frame) continue;
        bool ready = false;
        switch (s.wait) {
        case WaitKind::NextFrame:
            ready = true;
            break;
        case WaitKind::Seconds:
            ready = scaledClock + TIME_TOLERANCE >= s.resumeAt;
            break;
        case WaitKind::Realtime:
            ready = realClock + TIME_TOLERANCE >= s.resumeAt;
            break;
        case WaitKind::Until:
        case WaitKind::While:
            ready = TestPredicate(s);
            break;
        // End-of-frame waits are left to ResumeEndOfFrame, and a routine that is running right now
        // has no wait to test.
        default:
            break;
        }
        if (s.done) continue;
        if (ready) Resume(s);
    }
    --passDepth;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    // BeginWait stamps each wait with the latest pass number. A wait begun before pass 5 carries 4
    // and resumes in it; one begun during pass 5 carries 5, fails the test 5 < 5 and goes on in
    // pass 6.
    const std::uint64_t pass = ++endOfFramePasses;
    ++passDepth;
    for (size_t i = 0; i < routines.size(); ++i) {
        std::shared_ptr<State> keep = routines[i];
        State& s = *keep;
        if (s.done) continue;
        if (!HostValid(s) || s.finished) {
            Finish(s);
            continue;
        }
        if (s.wait == WaitKind::EndOfFrame && s.endOfFramePass < pass) Resume(s);
    }
    --passDepth;
    Compact();
}

bool RoutineScheduler::TestPredicate(State& s) {
    // Until ends on true and While on false, so one comparison with the wanted value serves both.
    // A missing predicate counts as met, as in await_ready.
    bool want = s.wait == WaitKind::Until;
    bool value = !want;
    // A predicate may stop its own routine. While busy is set, that only leaves a request, so
    // neither the predicate nor the frame is destroyed during the call; the check below then
    // finishes the routine.
    s.busy = true;
    try {
        value = s.predicate ? static_cast<bool>(s.predicate()) : want;
    } catch (const std::exception& e) {
        Log::Exception(std::string("Routine condition threw: ") + e.what(), s.host.Get());
        s.failed = true;
    } catch (...) {
        Log::Exception("Routine condition threw an unknown exception", s.host.Get());
        s.failed = true;
    }
    s.busy = false;
    if (s.failed || s.stopRequested || !HostValid(s)) {
        Finish(s);
        return false;
    }
    return value == want;
}

void RoutineScheduler::Resume(State& s) {
    // The old wait is cleared before resuming, because the routine may begin its next one through
    // BeginWait during the call, and clearing afterwards would erase it.
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.busy = true;
    ++passDepth; // keeps the list in place while the routine starts or stops others
    // Continues the innermost routine. If that one ends, its parents go on within this same call,
    // which returns when the chain reaches another wait or its end.
    s.leaf.resume();
    --passDepth;
    s.busy = false;
    // The routine may have ended, thrown, been asked to stop or deactivated its own host. It is
    // off the call stack now, so its frame can be destroyed.
    if (s.finished || s.failed || s.stopRequested || !HostValid(s)) Finish(s);
}

// ---- waits -------------------------------------------------------------------------------
void RoutineScheduler::BeginWait(State& s, WaitKind kind, double seconds, std::function<bool()> predicate) {
    s.wait = kind;
    s.waitFrame = owner.time.frameCount;
    s.endOfFramePass = endOfFramePasses;
    s.predicate = std::move(predicate);
    // Due times are absolute on the matching clock: with scaledClock at 12.5, a wait of 2 seconds
    // is due at 14.5. Negative seconds count as 0.
    if (kind == WaitKind::Seconds)
        s.resumeAt = scaledClock + std::max(0.0, seconds);
    else if (kind == WaitKind::Realtime)
        s.resumeAt = realClock + std::max(0.0, seconds);
}

// ---- convenience -------------------------------------------------------------------------
RoutineHandle StartRoutine(Component& host, Routine routine) {
    World* w = host.world();
    // Without a world there is no scheduler to ask; the routine is dropped without running and the
    // caller gets an empty handle.
    if (!w) {
        std::string name = host.gameObject() ? host.gameObject()->GetName() : std::string();
        Log::Error("Coroutine couldn't be started because the game object '" + name + "' is not in a scene", &host);
        return {};
    }
    return w->Module<RoutineScheduler>().Start(host, std::move(routine));
}

void StopRoutine(RoutineHandle& handle) {
    if (!handle) return;
    // The state itself names its scheduler, so no host is needed. If the State is already gone,
    // only the handle is reset.
    if (auto s = handle.state.lock(); s && s->scheduler) s->scheduler->Stop(handle);
    handle.Reset();
}

void StopAllRoutines(Component& host) {
    if (World* w = host.world())
        if (auto* scheduler = w->GetModule<RoutineScheduler>()) scheduler->StopAll(host);
}

void RegisterRoutineTypes() { TypeRegistry::Instance().Register<RoutineScheduler>("Engine::RoutineScheduler"); }

} // namespace Engine
