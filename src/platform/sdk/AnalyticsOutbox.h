// AnalyticsOutbox: the durable queue of analytics events and its uploader.
//
// Files, in the outbox folder (<data>/analytics):
//   events.jsonl   one event per line, appended and handed to the operating system at once, so
//                  an event survives a crash of the game the moment Append returns;
//   events.offset  how many bytes of events.jsonl the server has confirmed (decimal), replaced
//                  crash-safely after every confirmed batch.
// Upload: when an upload URL is set, Pump POSTs the next batch of whole lines after the offset
// (Content-Type application/x-ndjson, "Authorization: Bearer <token>" when a token is set) and
// moves the offset only once the endpoint acknowledged the batch: a 2xx answer whose body is
// {"accepted": <the batch's event count>} (an answer from anything else, a redirect say, is not
// an acknowledgement); failures are retried with a doubling delay. So events wait on disk while the game is offline, and a restart resumes after the last
// confirmed batch instead of sending anything again. Once everything is confirmed and the file
// has grown past compactAtBytes, it is emptied.
//
// A file that refuses appends (a full disk, a read-only folder) or could not be opened: events
// wait in memory, in order (up to MAX_PENDING_EVENTS), and are written once it works again.
// An events.offset that can't be read stops uploads rather than send everything again.
//
// Main thread only. Errors are one log line with the path; the token is never logged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class WebRequestHost;

class AnalyticsOutbox {
public:
    static constexpr std::size_t MAX_PENDING_EVENTS = 10000;

    struct Options {
        std::string folder;    // created when missing
        std::string uploadUrl; // empty: events stay in the file
        std::size_t batchMaxEvents = 200;
        std::size_t batchMaxBytes = 256 * 1024;
        double uploadTimeoutSeconds = 15.0;
        double retryMinSeconds = 2.0; // first retry delay, doubled per failure up to retryMaxSeconds
        double retryMaxSeconds = 120.0;
        std::uint64_t compactAtBytes = 4 * 1024 * 1024;
    };

    explicit AnalyticsOutbox(Options options);
    ~AnalyticsOutbox();
    AnalyticsOutbox(const AnalyticsOutbox&) = delete;
    AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

    // Opens (or creates) the files and repairs what a crash may have left: an unfinished last
    // line is cut off, an offset past the end or inside a line is moved to a line boundary.
    // False (logged) when the folder or the file can't be used; Append then keeps events in memory.
    bool Open();
    bool isOpen() const;

    // Appends one event line (without its line break); a line the file refuses waits in memory.
    // False (logged) only for a line that holds a line break.
    bool Append(std::string_view line);
    std::size_t pendingEvents() const; // waiting in memory

    void SetBearerToken(std::string token);
    void SetUploadUrl(std::string url);

    // Starts the next upload when one is due. `now`: real-time seconds. Main thread.
    void Pump(double now, WebRequestHost& host);

    const std::string& eventsPath() const;
    const std::string& offsetPath() const;
    std::uint64_t fileBytes() const;      // size of events.jsonl
    std::uint64_t deliveredBytes() const; // confirmed by the server
    bool uploading() const;
    int uploadFailures() const; // consecutive failures since the last confirmed batch

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace Engine
