// Cancellation of asynchronous work: the owner keeps a CancellationTokenSource and hands out
// its tokens; the work checks its token (Delay drops continuations whose token is cancelled).
// Cancel may be called from any thread.
#pragma once

#include <atomic>
#include <memory>

namespace Engine {

class CancellationToken {
public:
    CancellationToken() = default; // never cancelled
    bool isCancellationRequested() const { return state && state->load(std::memory_order_acquire); }

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<const std::atomic<bool>> s) : state(std::move(s)) {}
    std::shared_ptr<const std::atomic<bool>> state;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : state(std::make_shared<std::atomic<bool>>(false)) {}
    void Cancel() { state->store(true, std::memory_order_release); }
    bool isCancellationRequested() const { return state->load(std::memory_order_acquire); }
    CancellationToken token() const { return CancellationToken(state); }

private:
    std::shared_ptr<std::atomic<bool>> state;
};

} // namespace Engine
