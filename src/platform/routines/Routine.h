// Routine: a C++20 coroutine that waits and resumes with the frame loop, the engine's
// answer to the classic "coroutine" of game scripting.
//
//     Engine::Routine Blink(Engine::Ref<Lamp> lamp, float period) {
//         while (lamp) {
//             lamp->Toggle();
//             co_await Engine::WaitForSeconds(period);
//         }
//     }
//     Engine::StartRoutine(*this, Blink(this, 0.5f));
//
// A routine runs on a host component (see RoutineScheduler.h): when started it runs at once
// up to its first co_await, then resumes when its wait is over. It can await only the waits
// below and other Routines (which run inside it, sharing its host and handle).
//
// Lifetime rule: a routine keeps its parameters (copied into the coroutine frame) but NOT
// what a lambda captures. A lambda that is itself a coroutine stores its captures in the
// closure object, which is usually gone after the first suspension; so never write
//     StartRoutine(*this, [&]() -> Routine { ... }());   // dangling captures
// Prefer member or free functions taking parameters by value (Refs for objects), or hand
// the lambda itself to StartRoutine(host, lambda), which keeps the closure alive for the
// routine's whole run (by-value captures are then safe; by-reference ones still dangle).
//
// Inside a routine, the host component is alive at every resumption (its routines end with
// it), so a member routine may use `this`; any other object must be held as a Ref.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace Engine {

class BlockPool;

// ---- waits -------------------------------------------------------------------------------
// Resumes after `seconds` of scaled game time (frozen while the time scale is 0). Always
// waits at least until the next frame, even for 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
// Resumes after `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
// Resumes in the next frame, after Update.
struct NextFrame {};
// Resumes at the end of the current frame, after rendering (the next frame's end when
// awaited during the end-of-frame step itself).
struct EndOfFrame {};
// Checked when awaited (true: no wait at all), then once per frame after Update.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

class Routine;

namespace RoutineDetail {
struct State;
struct Promise;

enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, While };

struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;
    bool await_ready();
    void await_suspend(std::coroutine_handle<Promise> h);
    void await_resume() noexcept {}
};

// Runs a nested routine inside the awaiting one; the awaiting one resumes when it ends.
struct NestedAwaiter {
    std::coroutine_handle<Promise> child;
    std::coroutine_handle<Promise> parent;
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h);
    void await_resume();
};

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> h) noexcept;
    void await_resume() noexcept {}
};

struct Promise {
    State* state = nullptr;                // set when the routine is started (or nested)
    std::coroutine_handle<Promise> parent; // the routine awaiting this one, if nested
    std::coroutine_handle<Promise> child;  // the nested routine this one awaits (owned)

    Promise() = default;
    ~Promise();
    // Frames come from RoutineFramePool(), so starting a routine allocates nothing once the
    // pool has warmed up; a frame larger than its blocks goes to the heap (and is counted).
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
    Routine get_return_object() noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception();

    WaitAwaiter await_transform(const WaitForSeconds& w) { return {WaitKind::Seconds, w.seconds, {}}; }
    WaitAwaiter await_transform(const WaitForSecondsRealtime& w) { return {WaitKind::Realtime, w.seconds, {}}; }
    WaitAwaiter await_transform(NextFrame) { return {WaitKind::NextFrame, 0.0, {}}; }
    WaitAwaiter await_transform(EndOfFrame) { return {WaitKind::EndOfFrame, 0.0, {}}; }
    WaitAwaiter await_transform(const WaitUntil& w) { return {WaitKind::Until, 0.0, w.predicate}; }
    WaitAwaiter await_transform(WaitUntil&& w) { return {WaitKind::Until, 0.0, std::move(w.predicate)}; }
    WaitAwaiter await_transform(const WaitWhile& w) { return {WaitKind::While, 0.0, w.predicate}; }
    WaitAwaiter await_transform(WaitWhile&& w) { return {WaitKind::While, 0.0, std::move(w.predicate)}; }
    NestedAwaiter await_transform(Routine&& nested) noexcept;
};
} // namespace RoutineDetail

// The pool of routine frames: blocks of 512 bytes (a routine with a few locals and a captured
// callable fits), at most 1024 of them.
BlockPool& RoutineFramePool();

// Owns a coroutine frame until it is started (the scheduler takes it over) or awaited.
// A Routine that is never started is destroyed without running.
class Routine {
public:
    using promise_type = RoutineDetail::Promise;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(handle); }

private:
    friend struct RoutineDetail::Promise;
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle, {}); }

    std::coroutine_handle<promise_type> handle;
};

} // namespace Engine
