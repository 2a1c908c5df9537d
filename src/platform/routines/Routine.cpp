/*
 * Implements the coroutine side of routines: where frames are allocated, who destroys them, and
 * what happens at each co_await and at the end. The promises of a nested chain share one State,
 * through which a wait reaches the scheduler. Awaiting another routine switches straight into it
 * and makes it the state's leaf, the frame to resume next. When it ends, control passes to its
 * parent in the same way; the end of the outermost routine, or an exception, hands control back to
 * whoever resumed the chain.
 */
#include "platform/routines/Routine.h"

#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/routines/RoutineState.h"

#include <exception>
#include <string>

namespace Engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

BlockPool& RoutineFramePool() {
    // Never destroyed: a routine may end in another static's destructor at exit.
    static BlockPool* pool = new BlockPool(512, 32, 1024);
    return *pool;
}

namespace RoutineDetail {

void* Promise::operator new(std::size_t size) { return RoutineFramePool().Allocate(size); }

void Promise::operator delete(void* frame, std::size_t size) noexcept { RoutineFramePool().Free(frame, size); }

Promise::~Promise() {
    // A routine destroyed while awaiting takes its nested routine along, and that one its own, so
    // destroying the top frame frees the whole chain.
    if (child) child.destroy();
}

Routine Promise::get_return_object() noexcept { return Routine(std::coroutine_handle<Promise>::from_promise(*this)); }

void Promise::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Component* host = state ? state->host.Get() : nullptr;
    std::string where = host ? " on '" + host->GetName() + "'" : std::string();
    Log::Exception("Routine" + where + " stopped by an exception: " + what, host);
    // FinalAwaiter reads this flag: after a failure in a nested routine the parent is not resumed,
    // so the whole chain stops.
    if (state) state->failed = true;
}

NestedAwaiter Promise::await_transform(Routine&& nested) noexcept { return NestedAwaiter{nested.Release(), {}}; }

bool WaitAwaiter::await_ready() {
    // Conditions that already hold do not cost a frame.
    if (kind == WaitKind::Until) return !predicate || predicate();
    if (kind == WaitKind::While) return !predicate || !predicate();
    return false;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Promise> h) {
    State* s = h.promise().state;
    if (s && s->scheduler) s->scheduler->BeginWait(*s, kind, seconds, std::move(predicate));
}

std::coroutine_handle<> NestedAwaiter::await_suspend(std::coroutine_handle<Promise> h) {
    parent = h;
    Promise& p = h.promise();
    p.child = child; // the awaiting frame owns the nested one from now on
    Promise& c = child.promise();
    c.parent = h;
    c.state = p.state;
    if (p.state) p.state->leaf = child;
    return child; // start it now
}

void NestedAwaiter::await_resume() {
    // Without a parent, await_suspend never ran because the awaited Routine was empty.
    if (!parent) return;
    Promise& p = parent.promise();
    if (p.child) {
        // The nested frame is suspended at its end here, so it can be destroyed; clearing the
        // handle keeps ~Promise from destroying it again.
        p.child.destroy();
        p.child = {};
    }
}

std::coroutine_handle<> FinalAwaiter::await_suspend(std::coroutine_handle<Promise> h) noexcept {
    Promise& p = h.promise();
    State* s = p.state;
    if (p.parent && s && !s->failed) {
        s->leaf = p.parent;
        return p.parent; // the awaiting routine goes on at once
    }
    if (s) s->finished = true;
    return std::noop_coroutine();
}

} // namespace RoutineDetail
} // namespace Engine
