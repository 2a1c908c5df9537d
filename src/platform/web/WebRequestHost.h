// Runs web requests on one worker thread and hands their results back on the main thread.
//
// A sent request stays not done until Poll, on the main thread, gives it its result and runs
// its completion callback; the world calls Poll in the Input phase of every frame, so Update
// code sees finished requests at once. Destroying the host (with its world) stops every
// request in flight and joins the worker; those requests end as ConnectionError "Request
// aborted" without callbacks.
#pragma once

#include "platform/core/World.h"

#include <functional>
#include <memory>

namespace Engine {

class WebRequest;

class WebRequestHost final : public WorldModule {
public:
    using Callback = std::function<void(WebRequest&)>;

    WebRequestHost();
    explicit WebRequestHost(World& world);
    ~WebRequestHost() override;
    WebRequestHost(const WebRequestHost&) = delete;
    WebRequestHost& operator=(const WebRequestHost&) = delete;

    // Starts the request; false (and a log line) when it was sent before. Main thread.
    bool Send(std::shared_ptr<WebRequest> request, Callback onComplete = {});
    // Hands finished requests their results, then runs their callbacks; returns how many
    // finished. Main thread.
    int Poll();
    // Blocks until every sent request has finished on the worker (its result still arrives with
    // the next Poll), or until maxSeconds have passed; false then. For quitting and for tests.
    bool WaitIdle(double maxSeconds);
    // Requests sent and not yet handed back by Poll.
    std::size_t inFlight() const;

    void OnPhase(FramePhase phase) override;

private:
    friend class WebRequest;
    void Abort(WebRequest& request);

    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
