// PublisherServer — sections: state · routes · start and stop · test controls.
#include "publisher_server/PublisherServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_set>

namespace PublisherServerTool {

// ---- state ---------------------------------------------------------------------------------
struct PublisherServer::Impl {
    // Handlers read this from the server's threads. Only fixedTime changes after construction, so
    // it needs the mutex too, although it stands above it.
    ServerOptions options;
    httplib::Server server;
    std::thread thread;
    int boundPort = -1;

    mutable std::mutex mutex; // guards everything below
    std::optional<std::string> configText;
    int configStatus = 200;
    int infoStatus = 200;
    std::optional<std::string> infoText;
    // 0 isn't a status but means that uploads are accepted.
    int eventsStatus = 0;
    std::optional<std::string> eventsAnswer;
    std::vector<SeenRequest> seen;
    std::string events;
    int batches = 0;
    std::unordered_set<std::string> seenEvents; // "event_id" of every event taken

    // The lines of `batch` whose id was not seen before (lines without an id always count);
    // their ids are remembered.
    std::string Unseen(const std::string& batch) {
        std::string fresh;
        std::size_t at = 0;
        while (at < batch.size()) {
            std::size_t end = batch.find('\n', at);
            // `end` is moved past the newline, so each line keeps its own: "a\nb" splits into
            // "a\n" and "b".
            end = end == std::string::npos ? batch.size() : end + 1;
            std::string_view line(batch.data() + at, end - at);
            std::string id = EventId(line);
            // insert().second is false for an id already in the set, which also drops an event
            // that appears twice within one batch.
            if (id.empty() || seenEvents.insert(id).second) fresh.append(line);
            at = end;
        }
        return fresh;
    }
    // A plain text search, not a JSON parse. {"event_id":"e7"} gives e7, but with a space after
    // the colon the key isn't found, and the line then counts as one without an id.
    static std::string EventId(std::string_view line) {
        constexpr std::string_view KEY = "\"event_id\":\"";
        std::size_t at = line.find(KEY);
        if (at == std::string_view::npos) return {};
        at += KEY.size();
        std::size_t end = line.find('"', at);
        return end == std::string_view::npos ? std::string() : std::string(line.substr(at, end - at));
    }

    // Compares in time independent of where the texts differ.
    bool Authorised(const httplib::Request& req) const {
        std::string got = req.get_header_value("Authorization");
        std::string want = "Bearer " + options.token;
        // Differing lengths already make `diff` non-zero. The modulo below keeps the index inside
        // `want` when the header is longer, and is never by zero, as `want` holds at least "Bearer
        // ".
        unsigned diff = static_cast<unsigned>(got.size() ^ want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            diff |= static_cast<unsigned char>(got[i] ^ want[i % want.size()]);
        // With an empty token configured, every request is refused, even one that sends a bare
        // "Bearer ".
        return diff == 0 && !options.token.empty();
    }

    // Each handler calls this first, so refused requests are listed as well.
    bool Record(const httplib::Request& req) {
        SeenRequest r;
        r.method = req.method;
        r.path = req.path;
        std::size_t q = req.target.find('?');
        r.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
        r.authorised = Authorised(req);
        // The lock ends with this method. Handlers take the same mutex afterwards, and a
        // std::mutex locked twice by one thread would deadlock.
        std::lock_guard lock(mutex);
        seen.push_back(r);
        return r.authorised;
    }

    static void Refuse(httplib::Response& res) {
        res.status = 401;
        res.set_content("{\"error\":\"unauthorised\"}", "application/json");
    }

    void Routes();
};

// ---- routes --------------------------------------------------------------------------------
void PublisherServer::Impl::Routes() {
    // The two groups only require non-empty path segments. Their values aren't looked at, so every
    // game id and version gets the same text.
    server.Get(R"(/mobile/configs/([^/]+)/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Record(req)) return Refuse(res);
        std::string text;
        int status;
        {
            // Status and text are copied under the lock; the file is read after its release, so a
            // slow disk doesn't hold up other requests.
            std::lock_guard lock(mutex);
            status = configStatus;
            if (configText) text = *configText;
        }
        if (text.empty() && !options.configPath.empty()) {
            std::ifstream in(options.configPath, std::ios::binary);
            if (!in) {
                // An unreadable file answers 500 whatever status a test has set.
                res.status = 500;
                res.set_content("{\"error\":\"configuration file unreadable\"}", "application/json");
                return;
            }
            std::ostringstream s;
            s << in.rdbuf();
            text = s.str();
        }
        res.status = status;
        res.set_content(text, "application/json");
    });

    server.Get("/mobile/info", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Record(req)) return Refuse(res);
        long long now;
        int status;
        std::optional<std::string> text;
        {
            std::lock_guard lock(mutex);
            status = infoStatus;
            text = infoText;
            now = options.fixedTime ? *options.fixedTime
                                    : std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
        }
        // The status applies to either body, so a test can pair an error status with a normal
        // answer.
        res.status = status;
        res.set_content(text ? *text : "{\"ts_int\":" + std::to_string(now) + "}", "application/json");
    });

    server.Post("/mobile/events", [this](const httplib::Request& req, httplib::Response& res) {
        if (!Record(req)) return Refuse(res);
        // Held for the whole upload, file write included, so batches are taken one after the other
        // and the file and `events` get them in the same order.
        std::lock_guard lock(mutex);
        if (eventsStatus != 0) {
            // Leaves before Unseen, so no id of a refused batch is remembered and the client can
            // send it again in full.
            res.status = eventsStatus;
            return;
        }
        // A batch sent again (its acknowledgement was lost) is acknowledged again, but its
        // events are taken once.
        std::string fresh = Unseen(req.body);
        // Counts the newlines of the whole body, not of `fresh`: three lines of which two are
        // known are still acknowledged with 3.
        int lines = 0;
        for (char c : req.body)
            lines += c == '\n';
        if (!options.eventsOut.empty() && !fresh.empty()) {
            std::ofstream out(options.eventsOut, std::ios::binary | std::ios::app);
            out << fresh;
            // Without the newline the next batch would continue on this line, and the reading in
            // Start, which takes one id per line, would miss an event.
            if (fresh.back() != '\n') out << '\n';
            out.flush();
            if (!out) {
                res.status = 500;
                res.set_content("{\"error\":\"events file not writable\"}", "application/json");
                return;
            }
        }
        events += fresh;
        // A batch made up entirely of repeats counts too.
        ++batches;
        // Only the answer is replaced; the events have been taken by now.
        if (eventsAnswer) return res.set_content(*eventsAnswer, "application/json");
        res.set_content("{\"accepted\":" + std::to_string(lines) + "}", "application/json");
    });
}

// ---- start and stop ------------------------------------------------------------------------
PublisherServer::PublisherServer(ServerOptions options) : impl(std::make_unique<Impl>()) {
    impl->options = std::move(options);
    // Answers go out at once instead of waiting for the client's delayed acknowledgement.
    impl->server.set_tcp_nodelay(true);
    // A restart binds the same port at once, past connections still in TIME_WAIT; no second
    // server may share the port (no SO_REUSEPORT).
    impl->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // The handlers keep a pointer to the Impl. It lives on the heap at a fixed address, and Stop
    // joins the serving thread before it is destroyed.
    impl->Routes();
}

// Destroying a std::thread that is still joinable would terminate the program.
PublisherServer::~PublisherServer() { Stop(); }

int PublisherServer::Start(std::string* error) {
    // Calling Start again binds nothing new and returns the known port.
    if (impl->boundPort > 0) return impl->boundPort;
    // The ids already in the events file: a restarted server still drops what it has taken.
    if (!impl->options.eventsOut.empty()) {
        // On a first run the file may not exist; the loop then reads nothing.
        std::ifstream in(impl->options.eventsOut, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            if (std::string id = Impl::EventId(line); !id.empty()) impl->seenEvents.insert(id);
    }
    const char* host = "127.0.0.1";
    int port = impl->options.port;
    // For port 0 the system chooses, and `port` takes the chosen number or a failure value. The
    // message below therefore quotes the port from the options.
    bool ok = port == 0 ? (port = impl->server.bind_to_any_port(host)) > 0 : impl->server.bind_to_port(host, port);
    if (!ok) {
        if (error) *error = "can't listen on 127.0.0.1:" + std::to_string(impl->options.port);
        return -1;
    }
    impl->boundPort = port;
    // Binding was done on the caller's thread so that a failure can be returned; only the blocking
    // accept loop runs in the background. The wait below gives up after 5000 sleeps of 1 ms, about
    // five seconds.
    impl->thread = std::thread([this] { impl->server.listen_after_bind(); });
    // Connections queue from the bind on; stop() only works once the accept loop runs.
    for (int i = 0; i < 5000 && !impl->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

void PublisherServer::Stop() {
    // Once joined, the thread is no longer joinable, so a second Stop, or one without a Start,
    // does nothing.
    if (impl->thread.joinable()) {
        impl->server.stop();
        impl->thread.join();
    }
}

// -1 until Start has succeeded; BaseUrl builds on the same value, so ask for either only
// afterwards.
int PublisherServer::port() const { return impl->boundPort; }
std::string PublisherServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(impl->boundPort); }

// ---- test controls -------------------------------------------------------------------------
void PublisherServer::SetConfigText(std::string text) {
    // Handlers run on other threads, so every control takes the mutex. A change shows from the
    // next request that reads the state.
    std::lock_guard lock(impl->mutex);
    impl->configText = std::move(text);
}
void PublisherServer::SetConfigStatus(int status) {
    std::lock_guard lock(impl->mutex);
    impl->configStatus = status;
}
void PublisherServer::SetInfoStatus(int status) {
    std::lock_guard lock(impl->mutex);
    impl->infoStatus = status;
}
void PublisherServer::SetInfoText(std::string text) {
    std::lock_guard lock(impl->mutex);
    impl->infoText = std::move(text);
}
void PublisherServer::SetTime(long long unixSeconds) {
    std::lock_guard lock(impl->mutex);
    // Replaces the --time value; no control here goes back to the clock.
    impl->options.fixedTime = unixSeconds;
}
void PublisherServer::SetEventsStatus(int status) {
    std::lock_guard lock(impl->mutex);
    impl->eventsStatus = status;
}
void PublisherServer::SetEventsAnswer(std::optional<std::string> text) {
    std::lock_guard lock(impl->mutex);
    // An unset value brings the normal acknowledgement back.
    impl->eventsAnswer = std::move(text);
}
std::vector<SeenRequest> PublisherServer::Requests() const {
    std::lock_guard lock(impl->mutex);
    // Returns a copy, so a test can look through it while the server goes on adding requests.
    return impl->seen;
}
std::string PublisherServer::ReceivedEvents() const {
    std::lock_guard lock(impl->mutex);
    return impl->events;
}
int PublisherServer::AcceptedBatches() const {
    std::lock_guard lock(impl->mutex);
    return impl->batches;
}

} // namespace PublisherServerTool
