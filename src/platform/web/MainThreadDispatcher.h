// Work that resumes on the main thread: actions posted from any thread, and delays on real
// time (the world's real-time clock, so pauses and time scale do not stretch them and tests
// step a FakeClock). Both run in the world's AfterUpdate phase; an asynchronous task is a
// chain of steps, each ending with the Delay that schedules the next:
//
//   void Step(MainThreadDispatcher& d, CancellationToken t) {
//       ...one step...
//       d.Delay(1.0, t, [&d, t] { Step(d, t); });
//   }
#pragma once

#include "platform/core/World.h"
#include "platform/web/CancellationToken.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

class MainThreadDispatcher final : public WorldModule {
public:
    explicit MainThreadDispatcher(World& world);

    // Runs `action` in the next pass. Any thread.
    void Post(std::function<void()> action);
    // Runs `continuation` in the first pass at least `seconds` of real time from now; never if
    // `token` is cancelled before that pass (it is then released unrun). Main thread.
    void Delay(double seconds, CancellationToken token, std::function<void()> continuation);

    // One pass: the actions posted before it, then the delays that are due, earliest first.
    // Work added during a pass waits for the next one. The world runs it every frame.
    void RunPending();
    std::size_t pendingDelays() const { return delays.size(); }

    void OnPhase(FramePhase phase) override;

private:
    struct Waiting {
        double due = 0; // real-time clock seconds
        std::uint64_t order = 0;
        CancellationToken token;
        std::function<void()> continuation;
    };

    World& world;
    std::mutex postMutex;
    std::vector<std::function<void()>> posted;  // under postMutex
    std::vector<std::function<void()>> running; // the pass's posted actions
    std::vector<Waiting> delays;
    std::vector<Waiting> due; // the pass's due delays
    std::uint64_t nextOrder = 0;
    bool inPass = false;
};

} // namespace Engine
