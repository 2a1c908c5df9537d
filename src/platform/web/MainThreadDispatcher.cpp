/*
 * Holds two queues, posted actions and timed delays, and empties what is ready once per frame.
 * Each pass first moves its work into separate lists, so callbacks can add more without disturbing
 * the loop. Only the posted queue is locked; delays belong to the main thread.
 */
#include "platform/web/MainThreadDispatcher.h"

#include <algorithm>

namespace Engine {

MainThreadDispatcher::MainThreadDispatcher(World& w) : world(w) {}

void MainThreadDispatcher::Post(std::function<void()> action) {
    if (!action) return;
    std::lock_guard lock(postMutex);
    posted.push_back(std::move(action));
}

void MainThreadDispatcher::Delay(double seconds, CancellationToken token, std::function<void()> continuation) {
    if (!continuation) return;
    double now = world.RealtimeClock().Seconds();
    delays.push_back({now + std::max(0.0, seconds), nextOrder++, std::move(token), std::move(continuation)});
}

void MainThreadDispatcher::RunPending() {
    // A callback that calls RunPending gets no nested pass.
    if (inPass) return;
    inPass = true;
    {
        // The lock covers just the swap, so an action can call Post without deadlocking.
        std::lock_guard lock(postMutex);
        running.swap(posted);
    }
    for (auto& action : running) action();
    running.clear();

    double now = world.RealtimeClock().Seconds();
    size_t keep = 0;
    for (auto& w : delays) {
        // Cancelled entries are not kept, and the erase below releases them.
        if (w.token.isCancellationRequested()) continue;
        if (w.due <= now)
            due.push_back(std::move(w));
        else
            delays[keep++] = std::move(w);
    }
    delays.erase(delays.begin() + static_cast<long>(keep), delays.end());
    // Equal due times run in the order of their Delay calls.
    std::sort(due.begin(), due.end(), [](const Waiting& a, const Waiting& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A continuation may cancel the ones after it in the same pass.
    for (auto& w : due)
        if (!w.token.isCancellationRequested()) w.continuation();
    due.clear();
    inPass = false;
}

void MainThreadDispatcher::OnPhase(FramePhase phase) {
    if (phase == FramePhase::AfterUpdate) RunPending();
}

} // namespace Engine
