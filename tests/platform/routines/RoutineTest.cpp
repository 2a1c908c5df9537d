// Routines: when each wait resumes (frame by frame on a fake clock), stopping, the host's
// lifetime, nesting, that coroutine frames are always destroyed, and that they come from and go
// back to the frame pool.
#include "platform/core/BlockPool.h"
#include "platform/core/CoreTestSupport.h"
#include "platform/routines/RoutineScheduler.h"

#include <stdexcept>

using namespace Engine;
using namespace EngineTest;

namespace {

// Counts destroyed coroutine frames: a local of the routine.
struct FrameSentinel {
    // Points at a counter of the test, which must outlive the coroutine frame because the
    // destructor writes through it.
    int* destroyed;
    // Runs when the coroutine frame goes, whether the routine ended, threw or was stopped. A
    // routine whose body never began has not built this local and is not counted.
    ~FrameSentinel() { ++*destroyed; }
};

// Fixture with one active object whose Probe acts as the host. The probe writes its callbacks to
// the same journal as the routines, so tests either check the interleaving or set host->journal to
// null to silence it.
struct Routines : WorldFixture {
    GameObject* go = nullptr;
    Probe* host = nullptr;
    int framesDestroyed = 0;
    LogCapture log;

    Routines() {
        go = world->CreateGameObject("Host");
        host = AddProbe(go, "host");
    }
    // The frames still suspended write to this fixture's counters when the world goes.
    ~Routines() override { world.reset(); }
    int Frame() const { return world->time.frameCount; }
    // Steps until `done` or `limit` frames; returns the frame count reached.
    void Step(int n, double dt = 0.125) { Frames(n, dt); }
};

// ---- each wait, under time scale 1 and 0 ---------------------------------------------------
enum class WaitOn { Seconds, SecondsZero, Realtime, NextFrame, Until, While };

// One row of the table below: a kind of wait, the time scale it runs under and the frame in which
// it must resume.
struct WaitCase {
    const char* name;
    WaitOn wait;
    float timeScale;
    int resumeFrame; // frame in which the routine goes on; 0: never within 12 frames
};

// Awaits once and records the frame in which it went on. `flag` is a pointer so that the
// conditions see later changes; both pointers must stay valid while the routine is suspended.
Routine WaitOnce(WaitOn wait, const bool* flag, World* world, int* resumed) {
    switch (wait) {
    case WaitOn::Seconds:
        co_await WaitForSeconds(0.5f);
        break;
    case WaitOn::SecondsZero:
        // A wait of zero seconds still gives up the current frame. It resumes in the next one,
        // even at time scale 0.
        co_await WaitForSeconds(0.0f);
        break;
    case WaitOn::Realtime:
        co_await WaitForSecondsRealtime(0.5f);
        break;
    case WaitOn::NextFrame:
        co_await NextFrame{};
        break;
    case WaitOn::Until:
        co_await WaitUntil([flag] { return *flag; });
        break;
    case WaitOn::While:
        // Negated so that it ends on the same change of the flag as WaitUntil. Both condition
        // waits thus expect the same frame.
        co_await WaitWhile([flag] { return !*flag; });
        break;
    }
    *resumed = world->time.frameCount;
}

class WaitResumes : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitResumes, InTheExpectedFrame) {
    const WaitCase& c = GetParam();
    world->time.timeScale = c.timeScale;
    bool flag = false;
    int resumed = -1;
    StartRoutine(*host, WaitOnce(c.wait, &flag, world.get(), &resumed));
    // StartRoutine runs the body up to its first wait before it returns, so a wait that did not
    // suspend would already have written `resumed`.
    EXPECT_EQ(resumed, -1) << "every wait suspends when its condition does not hold yet";
    // Frames of 0.125 s; the flag of the condition waits turns true after frame 2.
    for (int f = 1; f <= 12 && resumed < 0; ++f) {
        Step(1);
        // The flag is set after frame 2 has run, so the conditions first find it true in frame 3.
        if (f == 2) flag = true;
    }
    if (c.resumeFrame == 0)
        EXPECT_EQ(resumed, -1);
    else
        EXPECT_EQ(resumed, c.resumeFrame);
}

// Half a second in frames of 0.125 s ends in frame 4. At half speed each frame adds 0.0625 s, so
// it takes 8, and at scale 0 the scaled wait never ends. Real-time waits take 4 frames at either
// scale.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitResumes,
    ::testing::Values(
        WaitCase{"Seconds", WaitOn::Seconds, 1.0f, 4}, WaitCase{"SecondsFrozen", WaitOn::Seconds, 0.0f, 0},
        WaitCase{"SecondsHalfSpeed", WaitOn::Seconds, 0.5f, 8}, WaitCase{"SecondsZero", WaitOn::SecondsZero, 1.0f, 1},
        WaitCase{"SecondsZeroFrozen", WaitOn::SecondsZero, 0.0f, 1}, WaitCase{"Realtime", WaitOn::Realtime, 1.0f, 4},
        WaitCase{"RealtimeFrozen", WaitOn::Realtime, 0.0f, 4}, WaitCase{"NextFrame", WaitOn::NextFrame, 1.0f, 1},
        WaitCase{"NextFrameFrozen", WaitOn::NextFrame, 0.0f, 1}, WaitCase{"Until", WaitOn::Until, 1.0f, 3},
        WaitCase{"UntilFrozen", WaitOn::Until, 0.0f, 3}, WaitCase{"While", WaitOn::While, 1.0f, 3},
        WaitCase{"WhileFrozen", WaitOn::While, 0.0f, 3}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

Routine AlreadyTrue(Journal* j) {
    j->Add("before");
    // The condition is checked at the await itself. If it already holds, the routine goes straight
    // on without suspending, and the same goes for WaitWhile below.
    co_await WaitUntil([] { return true; });
    co_await WaitWhile([] { return false; });
    j->Add("after");
}

TEST_F(Routines, ConditionsThatAlreadyHoldDoNotCostAFrame) {
    journal.lines.clear();
    // Silences the probe so that the journal holds the routine's lines alone. No frame is stepped
    // in this test, so both lines must come from StartRoutine itself.
    host->journal = nullptr;
    StartRoutine(*host, AlreadyTrue(&journal));
    EXPECT_EQ(journal.Joined(), "before after");
}

// Endless, so its frame goes away only when it is stopped, its host ends or the world is torn
// down. That makes it the usual subject for tests of those cases.
Routine Ticker(int* ticks, int* destroyed, float seconds) {
    FrameSentinel s{destroyed};
    for (;;) {
        co_await WaitForSeconds(seconds);
        ++*ticks;
    }
}

TEST_F(Routines, SecondsAddUpOverUnevenFramesAndLongWaits) {
    // 1 s in frames of 0.02 s (not exact in binary) ends on the 50th frame.
    int ticks = 0;
    StartRoutine(*host, Ticker(&ticks, &framesDestroyed, 1.0f));
    // 49 frames make 0.98 s, just short of the wait. Rounding in the sum must not push the end to
    // frame 51.
    Frames(49, 0.02);
    EXPECT_EQ(ticks, 0);
    Frames(1, 0.02);
    EXPECT_EQ(ticks, 1);
    Frames(50, 0.02);
    EXPECT_EQ(ticks, 2) << "the next wait starts from the frame it was awaited in";
}

TEST_F(Routines, ScaledWaitIgnoresTheCappedPartOfALongFrame) {
    // A 2 s hitch counts as maximumDeltaTime (1/3 s) of game time, but fully as real time.
    int scaled = -1, real = -1;
    bool unused = false;
    StartRoutine(*host, WaitOnce(WaitOn::Seconds, &unused, world.get(), &scaled));
    StartRoutine(*host, WaitOnce(WaitOn::Realtime, &unused, world.get(), &real));
    // One frame of 2 s covers the real-time wait of 0.5 s, but adds just 1/3 s of game time, so
    // the scaled wait goes on.
    Frames(1, 2.0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, -1);
    // Game time is now 2/3 s, past the 0.5 s, so the scaled wait ends in frame 2.
    Frames(1, 2.0);
    EXPECT_EQ(scaled, 2);
}

Routine Journaled(Journal* j, World* w) {
    j->Add("start@" + std::to_string(w->time.frameCount));
    co_await EndOfFrame{};
    j->Add("end@" + std::to_string(w->time.frameCount));
    // Awaited at the end of a frame, this wait means the end of the following one. Resuming in the
    // same pass would let a loop over EndOfFrame spin without a frame passing.
    co_await EndOfFrame{};
    j->Add("end@" + std::to_string(w->time.frameCount));
    // Awaited at the end of frame 3, this resumes in frame 4, before that frame's LateUpdate.
    co_await NextFrame{};
    j->Add("next@" + std::to_string(w->time.frameCount));
}

// Starts a routine from inside Update, as game code does.
class Starter : public Component {
public:
    // Null until the test sets it, and until then neither callback does anything.
    Journal* journal = nullptr;
    bool go = false;

protected:
    void Update() override {
        if (go && journal) {
            // Cleared before the start so that later updates do not start the routine again.
            go = false;
            StartRoutine(*this, Journaled(journal, world()));
        }
    }
    void LateUpdate() override {
        if (journal) journal->Add("late@" + std::to_string(world()->time.frameCount));
    }
};

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    auto* starter = go->AddComponent<Starter>();
    starter->journal = &journal;
    // Lets the new component live through frame 1 first. The journal is cleared afterwards, so the
    // routine starts in frame 2 and the expected text begins there.
    Step(1);
    journal.lines.clear();
    starter->go = true;
    Step(3);
    EXPECT_EQ(journal.Joined(), "start@2 late@2 end@2 late@3 end@3 next@4 late@4");
}

// ---- start, stop, host lifetime ----------------------------------------------------------
Routine RunsUntilFirstWait(Journal* j, int* destroyed) {
    FrameSentinel s{destroyed};
    j->Add("a");
    co_await NextFrame{};
    j->Add("b");
    co_await NextFrame{};
    j->Add("c");
}

TEST_F(Routines, StartRunsSynchronouslyUpToTheFirstWait) {
    RoutineHandle h = StartRoutine(*host, RunsUntilFirstWait(&journal, &framesDestroyed));
    EXPECT_EQ(journal.Joined(), "a");
    EXPECT_TRUE(h.IsRunning());
    Step(2);
    // "a" comes before any frame. Frame 1 resumes the routine between the host's Update and
    // LateUpdate, and frame 2 adds "c"; the probe's callbacks do not appear a second time.
    EXPECT_EQ(journal.Joined(), "a host.Start host.FixedUpdate host.Update b host.LateUpdate c");
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(static_cast<bool>(h)) << "the handle stays set after the routine ended";
    EXPECT_EQ(framesDestroyed, 1);
    // StopRoutine also clears the handle it is given, which is why the handle tests false
    // afterwards.
    StopRoutine(h); // stopping an ended routine is harmless
    EXPECT_FALSE(static_cast<bool>(h));
}

TEST_F(Routines, StopByHandleEndsOnlyThatRoutine) {
    int ticksA = 0, ticksB = 0;
    RoutineHandle a = StartRoutine(*host, Ticker(&ticksA, &framesDestroyed, 0.125f));
    RoutineHandle b = StartRoutine(*host, Ticker(&ticksB, &framesDestroyed, 0.125f));
    // A wait of 0.125 s equals one frame, so each ticker counts one tick per frame. Both stand at
    // 2 when the first is stopped.
    Step(2);
    StopRoutine(a);
    EXPECT_EQ(framesDestroyed, 1) << "a stopped routine's frame is destroyed at once";
    EXPECT_FALSE(static_cast<bool>(a));
    Step(2);
    EXPECT_EQ(ticksA, 2);
    EXPECT_EQ(ticksB, 4);
    EXPECT_TRUE(b.IsRunning());
    // Ends what is left on this host. The destroyed count goes from 1 to 2, so the stopped routine
    // is not destroyed twice.
    StopAllRoutines(*host);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(framesDestroyed, 2);
}

// Takes a pointer to the handle because the handle does not exist until StartRoutine returns.
Routine StopsItself(RoutineHandle* self, Journal* j, int* destroyed) {
    FrameSentinel s{destroyed};
    // The wait lets StartRoutine return and the caller store the handle. Without it, StopRoutine
    // below would get a handle that is still empty.
    co_await NextFrame{};
    // The routine is running here, so its frame cannot be destroyed yet. It goes at the next wait,
    // where the body leaves off for good.
    StopRoutine(*self);
    j->Add("after stop"); // runs on to the next wait, like the engine's coroutines
    co_await NextFrame{};
    j->Add("never");
}

TEST_F(Routines, ARoutineCanStopItself) {
    journal.lines.clear();
    // Declared apart from the start because its address is an argument of the routine.
    RoutineHandle h;
    h = StartRoutine(*host, StopsItself(&h, &journal, &framesDestroyed));
    host->journal = nullptr;
    Step(3);
    EXPECT_EQ(journal.Joined(), "after stop");
    EXPECT_EQ(framesDestroyed, 1);
}

struct EndCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture. Each gets the
    // object, the component and the parent, and uses the one it needs.
    void (*end)(GameObject* go, Component* host, GameObject* parent);
    int ticks;      // after the end and three more frames of 0.125 s
    bool comesBack; // the object can be activated again afterwards
};

class HostEnds : public Routines, public ::testing::WithParamInterface<EndCase> {};

// Each case lets the routine tick once, applies its ending and runs three more frames. The final
// tick count shows when the routine ended.
TEST_P(HostEnds, RoutinesEndWithTheirHost) {
    const EndCase& c = GetParam();
    GameObject* parent = world->CreateGameObject("Parent");
    // Gives the host's object a parent, so that deactivating the parent makes the host inactive as
    // well.
    go->transform->SetParent(parent->transform);
    int ticks = 0;
    RoutineHandle h = StartRoutine(*host, Ticker(&ticks, &framesDestroyed, 0.125f));
    Step(1);
    c.end(go, host, parent);
    Step(3);
    EXPECT_EQ(ticks, c.ticks);
    // 4 is the first tick plus three more frames, so it marks the case in which the routine
    // survives: disabling the component alone does not end its routines.
    if (c.ticks == 4) {
        EXPECT_TRUE(h.IsRunning());
        return;
    }
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(framesDestroyed, 1);
    if (c.comesBack) {
        // Both are activated because the case may have switched off either one, and the host is
        // active only if both are.
        parent->SetActive(true);
        go->SetActive(true);
        Step(2);
        EXPECT_EQ(ticks, c.ticks) << "coming back does not bring the routine back";
    }
}

// Destroy is deferred to the end of the frame, so the routine still runs in that frame.
INSTANTIATE_TEST_SUITE_P(
    Host, HostEnds,
    ::testing::Values(
        EndCase{"ComponentDestroyed", [](GameObject*, Component* c, GameObject*) { Object::Destroy(c); }, 2, false},
        EndCase{"ObjectDestroyed", [](GameObject* g, Component*, GameObject*) { Object::Destroy(g); }, 2, false},
        EndCase{"ObjectDeactivated", [](GameObject* g, Component*, GameObject*) { g->SetActive(false); }, 1, true},
        EndCase{"ParentDeactivated", [](GameObject*, Component*, GameObject* p) { p->SetActive(false); }, 1, true},
        EndCase{"DeactivatedAndBackInOneFrame",
                [](GameObject* g, Component*, GameObject*) {
                    // Going inactive for a moment is enough. The routine is ended by the
                    // deactivation itself, so being active again by the next pass does not save it
                    // and the count stays at 1.
                    g->SetActive(false);
                    g->SetActive(true);
                },
                1, true},
        EndCase{"OnlyComponentDisabled", [](GameObject*, Component* c, GameObject*) { c->SetEnabled(false); }, 4,
                false}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(Routines, DoesNotStartOnAnInactiveObject) {
    go->SetActive(false);
    journal.lines.clear();
    // The activity check comes before the body is entered, so not even the part up to the first
    // wait runs, and the returned handle is empty.
    RoutineHandle h = StartRoutine(*host, RunsUntilFirstWait(&journal, &framesDestroyed));
    EXPECT_FALSE(static_cast<bool>(h));
    EXPECT_TRUE(journal.lines.empty()) << "the body must not run";
    EXPECT_EQ(framesDestroyed, 0) << "a routine that never ran has no locals to destroy";
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Coroutine couldn't be started because the the game object 'Host' is inactive!"));
    // An object that was never attached to a world is refused in the same way, which adds the
    // second error to the log.
    auto detached = GameObject::CreateDetached("Loose");
    Probe* loose = detached->AddComponent<Probe>();
    EXPECT_FALSE(static_cast<bool>(StartRoutine(*loose, RunsUntilFirstWait(&journal, &framesDestroyed))));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// ---- nesting, callables, failures, teardown ----------------------------------------------
Routine Inner(Journal* j, World* w, int* destroyed) {
    FrameSentinel s{destroyed};
    j->Add("inner@" + std::to_string(w->time.frameCount));
    co_await NextFrame{};
    co_await NextFrame{};
    j->Add("inner done@" + std::to_string(w->time.frameCount));
}

// Awaits two nested routines in turn. Each Inner has a sentinel of its own, so a full run destroys
// three.
Routine Outer(Journal* j, World* w, int* destroyed) {
    FrameSentinel s{destroyed};
    j->Add("outer@" + std::to_string(w->time.frameCount));
    // The nested routine starts at once within this await. The parent goes on in the same frame in
    // which the nested one ends.
    co_await Inner(j, w, destroyed);
    j->Add("outer goes on@" + std::to_string(w->time.frameCount));
    co_await Inner(j, w, destroyed);
    j->Add("outer done@" + std::to_string(w->time.frameCount));
}

TEST_F(Routines, NestedRoutineRunsInsideItsParent) {
    host->journal = nullptr;
    RoutineHandle h = StartRoutine(*host, Outer(&journal, world.get(), &framesDestroyed));
    // Inner starts in frame 0 and its two waits end it in frame 2. The second Inner starts in that
    // same frame and ends in frame 4, where the parent finishes too.
    Step(4);
    EXPECT_EQ(journal.Joined(), "outer@0 inner@0 inner done@2 outer goes on@2 inner@2 inner done@4 outer done@4");
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(framesDestroyed, 3);
}

TEST_F(Routines, StoppingTheParentDestroysTheNestedFrameToo) {
    host->journal = nullptr;
    RoutineHandle h = StartRoutine(*host, Outer(&journal, world.get(), &framesDestroyed));
    Step(1);
    StopRoutine(h);
    // Outer and the first Inner are both suspended at this point, so two frames go. The second
    // Inner was never created.
    EXPECT_EQ(framesDestroyed, 2);
    Step(3);
    EXPECT_EQ(journal.Joined(), "outer@0 inner@0");
}

TEST_F(Routines, ACallableKeepsItsCapturesForTheWholeRoutine) {
    std::string seen;
    std::string* out = &seen;
    // A coroutine lambda keeps its captures in the closure object, not in the coroutine frame, so
    // the closure must outlive each wait. The text is 64 characters, too long for the usual
    // in-place storage of short strings.
    auto make = [text = std::string(64, 'x'), out]() -> Routine {
        co_await NextFrame{};
        co_await WaitForSeconds(0.25f);
        *out = text; // the closure lives as long as the routine
    };
    // Passes the callable itself, not the Routine it makes, so that the captures can be kept
    // together with the routine.
    StartRoutine(*host, make);
    // The first wait ends in frame 1 and 0.25 s more take two frames, so the text is written in
    // frame 3.
    Step(4);
    EXPECT_EQ(seen, std::string(64, 'x'));
}

Routine Throws(int* destroyed) {
    FrameSentinel s{destroyed};
    // Waits first, so that the exception leaves the body while the scheduler resumes it and not
    // inside StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
    int ticks = 0;
    StartRoutine(*host, Throws(&framesDestroyed));
    StartRoutine(*host, Ticker(&ticks, &framesDestroyed, 0.125f));
    Step(2);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
    EXPECT_EQ(framesDestroyed, 1);
    // The ticker was started after the throwing routine, so it ticks in both frames only if the
    // pass carries on past the exception.
    EXPECT_EQ(ticks, 2);
}

Routine Spawner(Component* host, int* ticks, int* destroyed) {
    co_await NextFrame{};
    // The ticker runs to its first wait here and suspends. A wait of zero seconds would be due at
    // once if the running pass picked up new routines.
    StartRoutine(*host, Ticker(ticks, destroyed, 0.0f)); // started during the pass
    co_await NextFrame{};
}

TEST_F(Routines, ARoutineStartedDuringThePassWaitsForTheNextFrame) {
    int ticks = 0;
    StartRoutine(*host, Spawner(host, &ticks, &framesDestroyed));
    Step(1);
    // In frame 1 the ticker is merely started; its first tick belongs to frame 2. A routine that
    // keeps starting others can therefore not prolong a pass without end.
    EXPECT_EQ(ticks, 0);
    Step(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Routines, WorldTeardownDestroysSuspendedFrames) {
    int ticks = 0;
    host->journal = nullptr;
    StartRoutine(*host, Ticker(&ticks, &framesDestroyed, 10.0f));
    StartRoutine(*host, Outer(&journal, world.get(), &framesDestroyed));
    Step(1);
    // Destroys the ticker's frame, Outer's and the nested Inner's, which makes three. `go` and
    // `host` are dangling from here on and must not be used.
    world.reset();
    EXPECT_EQ(framesDestroyed, 3);
}

// ---- the frame pool ------------------------------------------------------------------------
// A routine with a local array of `N` bytes (above a pool block's size: a frame from the heap).
template <int N> Routine Big(int* ticks) {
    // The array is read after the wait, so it has to live in the coroutine frame and N sets the
    // least size of that frame. Its zeros make the final line add exactly 1.
    char scratch[N] = {};
    co_await NextFrame{};
    *ticks += scratch[N - 1] + 1;
}

TEST_F(Routines, FramesGoBackToThePoolWhenARoutineEndsOrIsStopped) {
    BlockPool& pool = RoutineFramePool();
    // A copy taken before the test starts anything. The checks below compare against it, so they
    // do not depend on what the pool was used for earlier.
    const BlockPool::Stats before = pool.stats();
    int ticks = 0;
    // Run to its end, stopped while waiting, stopped with a nested frame, and its host destroyed.
    StartRoutine(*host, Big<16>(&ticks));
    RoutineHandle stopped = StartRoutine(*host, Ticker(&ticks, &framesDestroyed, 10.0f));
    RoutineHandle nested = StartRoutine(*host, Outer(&journal, world.get(), &framesDestroyed));
    GameObject* other = world->CreateGameObject("Other");
    StartRoutine(*AddProbe(other, "other"), Ticker(&ticks, &framesDestroyed, 10.0f));
    // Five frames: Big, the first ticker, Outer, its Inner and the ticker on the other object.
    EXPECT_EQ(pool.stats().inUse, before.inUse + 5); // Outer holds Inner's frame too
    Step(1);
    EXPECT_EQ(ticks, 1);
    // Big ended in that frame and gave its block back. The other four are still waiting.
    EXPECT_EQ(pool.stats().inUse, before.inUse + 4);
    StopRoutine(stopped);
    StopRoutine(nested);
    Object::DestroyImmediate(other);
    Step(1); // a dead host's routines end at the next pass
    EXPECT_EQ(pool.stats().inUse, before.inUse);
    // Unchanged, so all of these frames fitted into pool blocks and none came from the heap.
    EXPECT_EQ(pool.stats().heapFallbacks, before.heapFallbacks);

    // Started again, the routines take the blocks given back: the pool does not grow.
    const std::size_t carved = pool.stats().blocks;
    // One routine is alive at a time, so a single returned block can serve all 50 rounds. If
    // stopping lost its block, `blocks` or `inUse` would grow.
    for (int round = 0; round < 50; ++round) {
        RoutineHandle h = StartRoutine(*host, Ticker(&ticks, &framesDestroyed, 10.0f));
        StopRoutine(h);
    }
    EXPECT_EQ(pool.stats().blocks, carved);
    EXPECT_EQ(pool.stats().inUse, before.inUse);
}

TEST_F(Routines, AFrameLargerThanABlockRunsFromTheHeapAndIsCounted) {
    BlockPool& pool = RoutineFramePool();
    const BlockPool::Stats before = pool.stats();
    int ticks = 0;
    // The array alone takes 2048 bytes, more than a block holds, so the frame is allocated on the
    // heap instead of failing.
    StartRoutine(*host, Big<2048>(&ticks));
    EXPECT_EQ(pool.stats().heapFallbacks, before.heapFallbacks + 1);
    EXPECT_EQ(pool.stats().heapInUse, before.heapInUse + 1);
    Step(1);
    EXPECT_EQ(ticks, 1);
    // heapFallbacks is a running total, while heapInUse counts live frames and falls again once
    // the routine has ended.
    EXPECT_EQ(pool.stats().heapInUse, before.heapInUse);
    // The pool's own count is as before, so the heap frame was not given back to the pool as if it
    // were a block.
    EXPECT_EQ(pool.stats().inUse, before.inUse);
}

} // namespace
