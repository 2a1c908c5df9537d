/*
 * Wraps a callback in a small coroutine that waits on one engine awaiter and then calls it, and
 * hands that coroutine to the application's routine host. The public methods only pair a kind of
 * wait with Run, which holds the check for a missing host.
 */
#include "app/Async.h"

#include "app/AppBase.h"
#include "app/CoroutineManager.h"
#include "platform/core/Log.h"

namespace Framework {
namespace {

Engine::Routine DelayRoutine(float duration, Engine::InlineAction onComplete) {
    co_await Engine::WaitForSeconds(duration);
    // An empty callback is allowed: the wait still runs and simply ends with nothing to call.
    if (onComplete) onComplete();
}

Engine::Routine SkipFrameRoutine(Engine::InlineAction onComplete) {
    co_await Engine::EndOfFrame();
    if (onComplete) onComplete();
}

Engine::Routine WaitUntilRoutine(std::function<bool()> condition, Engine::InlineAction onComplete) {
    // A named awaiter: GCC 12 destroys the captures of an awaited temporary twice.
    auto ready = Engine::WaitUntil(std::move(condition));
    co_await ready;
    if (onComplete) onComplete();
}

// Without a host the caller gets an empty handle, which CoroutineManager::Stop accepts and
// ignores.
Engine::RoutineHandle Run(Engine::Routine routine) {
    CoroutineManager* host = AppBase::Coroutines();
    if (!host) {
        Engine::Log::Error("Async: there is no application routine host yet; the deferred call is dropped");
        return {};
    }
    return host->Begin(std::move(routine));
}

} // namespace

Engine::RoutineHandle Async::Delay(float duration, Engine::InlineAction onComplete) {
    return Run(DelayRoutine(duration, std::move(onComplete)));
}

Engine::RoutineHandle Async::SkipFrame(Engine::InlineAction onComplete) {
    return Run(SkipFrameRoutine(std::move(onComplete)));
}

Engine::RoutineHandle Async::WaitUntil(std::function<bool()> condition, Engine::InlineAction onComplete) {
    return Run(WaitUntilRoutine(std::move(condition), std::move(onComplete)));
}

} // namespace Framework
