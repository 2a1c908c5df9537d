// PublisherServer: a local stand-in for the publisher's server, for development and tests.
// It listens on 127.0.0.1 only and answers
//   GET  /mobile/configs/<game id>/<version>  the configuration file's text (re-read per request)
//   GET  /mobile/info                         {"ts_int": <fixed time or now, Unix seconds>}
//   POST /mobile/events                       analytics batches (one JSON event per line),
//                                             appended to the events file when one is given,
//                                             answered {"accepted": <lines of the batch>};
//                                             an event whose "event_id" was taken before (also
//                                             by an earlier run, from the events file) is
//                                             acknowledged but not taken again
// Every route wants "Authorization: Bearer <token>" and answers 401 without it. The token is
// never printed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace PublisherServerTool {

struct ServerOptions {
    int port = 0; // 0: a free port
    std::string configPath;
    std::string token;
    std::optional<long long> fixedTime; // answer of /mobile/info; unset: the current time
    std::string eventsOut;              // "" : batches are only kept in memory
};

// One request the server saw (tests look at them).
struct SeenRequest {
    std::string method;
    std::string path;
    std::string query; // "k=v&k=v" as received
    bool authorised = false;
};

class PublisherServer {
public:
    explicit PublisherServer(ServerOptions options);
    ~PublisherServer(); // stops
    PublisherServer(const PublisherServer&) = delete;
    PublisherServer& operator=(const PublisherServer&) = delete;

    // Binds 127.0.0.1 and serves on a background thread. The port, or -1 with `error` set.
    int Start(std::string* error = nullptr);
    void Stop();
    int port() const;
    std::string BaseUrl() const; // "http://127.0.0.1:<port>"

    // ---- for tests: answers can be changed while running
    void SetConfigText(std::string text); // served instead of the file
    void SetConfigStatus(int status);     // answer this status (with the text) instead of 200
    void SetInfoStatus(int status);
    void SetInfoText(std::string text); // served instead of {"ts_int": ...}
    void SetTime(long long unixSeconds);
    void SetEventsStatus(int status); // refuse uploads with this status (0: accept)
    // Take uploads but answer this text instead of the acknowledgement (unset: acknowledge).
    void SetEventsAnswer(std::optional<std::string> text);

    std::vector<SeenRequest> Requests() const;
    std::string ReceivedEvents() const; // every accepted batch, in order
    int AcceptedBatches() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// The program: parses the command line, serves until SIGINT or SIGTERM. Returns the exit status.
int RunFromCommandLine(int argc, char** argv);

} // namespace PublisherServerTool
