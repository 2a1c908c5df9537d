// Sections: shared state · worker · main thread
#include "platform/web/WebRequestHost.h"

#include "platform/core/Log.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Engine {

// ---- shared state ----------------------------------------------------------------------------
namespace {
// What the worker sees of a request: a copy of it and a slot for the outcome. It never holds
// the WebRequest itself or its callback, so nothing of the game is touched or destroyed on
// the worker thread.
struct Job {
    WebDetail::Spec spec;
    std::atomic<bool> cancel{false};
    WebDetail::Outcome outcome; // written by the worker before the job is queued as completed
};
} // namespace

struct WebRequestHost::Impl {
    // Main thread only.
    struct Pending {
        std::shared_ptr<Job> job;
        std::shared_ptr<WebRequest> request;
        Callback onComplete;
    };
    std::vector<Pending> pending;
    std::vector<std::shared_ptr<Job>> polled; // reused by Poll
    std::vector<Pending> finished;            // reused by Poll

    // Shared with the worker, under `mutex`.
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<std::shared_ptr<Job>> incoming;
    std::vector<std::shared_ptr<Job>> completed;
    int unfinished = 0; // sent and not yet completed by the worker
    bool stopping = false;

    CURLM* multi = nullptr; // made by the main thread, then used by the worker (wakeup: any thread)
    std::thread worker;

    void Start();
    void Stop();
    void Run();
    void Complete(const std::shared_ptr<Job>& job, WebDetail::Outcome&& outcome);
};

// ---- worker ----------------------------------------------------------------------------------
void WebRequestHost::Impl::Start() {
    if (worker.joinable()) return;
    WebDetail::GlobalInit();
    multi = curl_multi_init();
    worker = std::thread([this] { Run(); });
}

void WebRequestHost::Impl::Complete(const std::shared_ptr<Job>& job, WebDetail::Outcome&& outcome) {
    job->outcome = std::move(outcome);
    {
        std::lock_guard lock(mutex);
        completed.push_back(job);
        --unfinished;
    }
    idle.notify_all();
}

void WebRequestHost::Impl::Run() {
    struct Active {
        std::shared_ptr<Job> job;
        std::unique_ptr<WebDetail::Transfer> transfer;
    };
    std::vector<Active> active;
    std::vector<std::shared_ptr<Job>> taken;
    while (true) {
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            taken.swap(incoming);
        }
        for (auto& job : taken) {
            auto transfer = std::make_unique<WebDetail::Transfer>(job->spec);
            if (!transfer->handle() || curl_multi_add_handle(multi, transfer->handle()) != CURLM_OK) {
                Complete(job, transfer->Finish(CURLE_FAILED_INIT));
                continue;
            }
            active.push_back({job, std::move(transfer)});
        }
        taken.clear();

        for (size_t i = 0; i < active.size();) {
            if (active[i].job->cancel.load()) {
                curl_multi_remove_handle(multi, active[i].transfer->handle());
                Complete(active[i].job, WebDetail::Aborted());
                active.erase(active.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = std::find_if(active.begin(), active.end(),
                                   [&](const Active& a) { return a.transfer->handle() == msg->easy_handle; });
            if (it == active.end()) continue;
            CURLcode rc = msg->data.result; // msg is invalid once the handle is removed
            curl_multi_remove_handle(multi, it->transfer->handle());
            Complete(it->job, it->transfer->Finish(rc));
            active.erase(it);
        }
        // Sleeps until a socket is ready, a time-out is due, or the main thread wakes it.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& a : active) curl_multi_remove_handle(multi, a.transfer->handle());
}

void WebRequestHost::Impl::Stop() {
    if (!worker.joinable()) return;
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    curl_multi_wakeup(multi);
    worker.join();
    curl_multi_cleanup(multi);
    multi = nullptr;
}

// ---- main thread -----------------------------------------------------------------------------
WebRequestHost::WebRequestHost() : impl(std::make_unique<Impl>()) {}

WebRequestHost::WebRequestHost(World&) : WebRequestHost() {}

WebRequestHost::~WebRequestHost() {
    impl->Stop();
    // Results that arrived are kept; the rest were cut off. No callbacks: their owners are
    // going away with the world.
    for (auto& p : impl->pending) {
        bool completed = std::find(impl->completed.begin(), impl->completed.end(), p.job) != impl->completed.end();
        WebRequestAccess::Finish(*p.request, completed ? std::move(p.job->outcome) : WebDetail::Aborted());
    }
}

bool WebRequestHost::Send(std::shared_ptr<WebRequest> request, Callback onComplete) {
    if (!request) return false;
    if (request->isSent()) {
        Log::Error("WebRequest " + request->method() + " " + WebDetail::UrlForLog(request->url()) + ": sent twice");
        return false;
    }
    auto job = std::make_shared<Job>();
    job->spec = WebRequestAccess::SpecOf(*request);
    WebRequestAccess::MarkSent(*request, this);
    impl->Start();
    {
        std::lock_guard lock(impl->mutex);
        impl->incoming.push_back(job);
        ++impl->unfinished;
    }
    curl_multi_wakeup(impl->multi);
    impl->pending.push_back({std::move(job), std::move(request), std::move(onComplete)});
    return true;
}

void WebRequestHost::Abort(WebRequest& request) {
    for (auto& p : impl->pending)
        if (p.request.get() == &request) {
            p.job->cancel.store(true);
            curl_multi_wakeup(impl->multi);
            return;
        }
}

int WebRequestHost::Poll() {
    auto& polled = impl->polled;
    {
        std::lock_guard lock(impl->mutex);
        if (impl->completed.empty()) return 0;
        polled.swap(impl->completed);
    }
    auto& finished = impl->finished;
    for (auto& job : polled) {
        auto it = std::find_if(impl->pending.begin(), impl->pending.end(), [&](const Impl::Pending& p) { return p.job == job; });
        if (it == impl->pending.end()) continue;
        WebRequestAccess::Finish(*it->request, std::move(job->outcome));
        finished.push_back(std::move(*it));
        impl->pending.erase(it);
    }
    polled.clear();
    // Callbacks last: one may send new requests or poll again.
    std::vector<Impl::Pending> run;
    run.swap(finished);
    for (auto& f : run) {
        if (!f.onComplete) continue;
        try {
            f.onComplete(*f.request);
        } catch (const std::exception& e) {
            Log::Exception(std::string("WebRequest completion callback: ") + e.what());
        }
    }
    int count = static_cast<int>(run.size());
    run.clear();
    if (finished.empty()) finished.swap(run); // keep the capacity for the next Poll
    return count;
}

bool WebRequestHost::WaitIdle(double maxSeconds) {
    std::unique_lock lock(impl->mutex);
    return impl->idle.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] { return impl->unfinished == 0; });
}

std::size_t WebRequestHost::inFlight() const { return impl->pending.size(); }

void WebRequestHost::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Input) Poll();
}

} // namespace Engine
