// AnalyticsOutbox — sections: state and helpers · opening and repair · appending · uploading.
#include "platform/sdk/AnalyticsOutbox.h"

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebRequestHost.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine {

// ---- state and helpers ---------------------------------------------------------------------
struct AnalyticsOutbox::State {
    Options options;
    std::string eventsPath;
    std::string offsetPath;
    int fd = -1;
    std::string lineBuffer; // one line and its break, reused so that an event allocates nothing
    // Length of the whole lines in the events file, kept here so that no append has to ask the
    // system for it. WriteLine cuts the file back to this length after a partial write.
    std::uint64_t fileSize = 0;
    // Byte offset in the events file up to which the server has confirmed. It is kept on a line
    // boundary, because the next batch is read starting here.
    std::uint64_t delivered = 0;
    std::string token;
    // One request at a time: Pump sends nothing while this is set, and Finished clears it.
    bool inFlight = false;
    int failures = 0;
    double nextAttempt = 0.0;
    // Time of the latest Pump. Finished gets no clock of its own, so it counts the retry delay
    // from here.
    double lastNow = 0.0;
    double nextPendingAttempt = 0.0;
    // Set at the first refused append and cleared by the next one that works, so an outage logs
    // one error and one recovery line, not one per event.
    bool appendErrorLogged = false;
    bool offsetUnreadable = false;
    bool pendingOverflowLogged = false;
    bool openErrorLogged = false;
    bool openTried = false; // Open was called: Pump may try again   // uploads wait: what was delivered is not known
    std::deque<std::string> pending; // lines the file could not take yet, oldest first

    bool WriteLine(std::string_view line); // false: the file refused it
    void WritePending();

    ~State() {
        if (fd >= 0) ::close(fd);
    }

    // Reads at an absolute position without moving a shared file position. A short read is
    // continued. At the end of the file or on an error, out shrinks to the bytes that did arrive
    // and the result is false, so a caller that ignores the result must go by out.size().
    bool ReadAt(std::uint64_t at, std::size_t size, std::string& out) const {
        out.resize(size);
        std::size_t got = 0;
        while (got < size) {
            ssize_t n = ::pread(fd, out.data() + got, size - got, static_cast<off_t>(at + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        out.resize(got);
        return got == size;
    }

    // When this fails, the offset on disk stays behind the one in memory: uploading goes on, but a
    // restart would send the batches after the older offset again.
    bool WriteOffset() {
        std::string error;
        if (WriteFileAtomically(offsetPath, std::to_string(delivered) + "\n", &error)) return true;
        Log::Error("Analytics: can't record the delivered events: " + error);
        return false;
    }

    void Finished(const WebRequest& request, std::uint64_t start, std::uint64_t length, std::size_t lines);
};

namespace {
std::string OsError() { return std::strerror(errno); }

// The endpoint's acknowledgement: a JSON object {"accepted": <events taken>}; -1 when the text
// is not one.
long long AcceptedCount(std::string_view text) {
    // Accepts exactly one object with the one key, with blanks allowed between its parts: {
    // "accepted" : 3 } gives 3. A further key, a minus sign or text after the closing brace gives
    // -1.
    auto skip = [&](std::size_t i) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
        return i;
    };
    std::size_t i = skip(0);
    if (i >= text.size() || text[i] != '{') return -1;
    i = skip(i + 1);
    constexpr std::string_view KEY = "\"accepted\"";
    if (text.substr(i, KEY.size()) != KEY) return -1;
    i = skip(i + KEY.size());
    if (i >= text.size() || text[i] != ':') return -1;
    i = skip(i + 1);
    long long n = 0;
    std::size_t digits = 0;
    // Twelve digits at most keep n far from overflowing. A thirteenth is left unread, fails the
    // test for the closing brace and gives -1.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 12; ++i, ++digits)
        n = n * 10 + (text[i] - '0');
    if (digits == 0) return -1;
    i = skip(i);
    if (i >= text.size() || text[i] != '}' || skip(i + 1) != text.size()) return -1;
    return n;
}
} // namespace

AnalyticsOutbox::AnalyticsOutbox(Options options) : state(std::make_shared<State>()) {
    state->options = std::move(options);
    if (state->options.folder.empty()) state->options.folder = ".";
    state->eventsPath = state->options.folder + "/events.jsonl";
    state->offsetPath = state->options.folder + "/events.offset";
    // Floors for the batch limits: a setting of 0 becomes one event, and a byte limit below 64
    // becomes 64.
    state->options.batchMaxEvents = std::max<std::size_t>(1, state->options.batchMaxEvents);
    state->options.batchMaxBytes = std::max<std::size_t>(64, state->options.batchMaxBytes);
}

AnalyticsOutbox::~AnalyticsOutbox() = default;

bool AnalyticsOutbox::isOpen() const { return state->fd >= 0; }
const std::string& AnalyticsOutbox::eventsPath() const { return state->eventsPath; }
const std::string& AnalyticsOutbox::offsetPath() const { return state->offsetPath; }
std::uint64_t AnalyticsOutbox::fileBytes() const { return state->fileSize; }
std::uint64_t AnalyticsOutbox::deliveredBytes() const { return state->delivered; }
bool AnalyticsOutbox::uploading() const { return state->inFlight; }
int AnalyticsOutbox::uploadFailures() const { return state->failures; }
void AnalyticsOutbox::SetBearerToken(std::string token) { state->token = std::move(token); }
// Takes effect with the next request. An empty address stops new uploads while events keep
// collecting in the file.
void AnalyticsOutbox::SetUploadUrl(std::string url) { state->options.uploadUrl = std::move(url); }

// ---- opening and repair --------------------------------------------------------------------
bool AnalyticsOutbox::Open() {
    State& s = *state;
    // Already open: the repair and the offset reading below run once per opened file, never over a
    // queue in use.
    if (s.fd >= 0) return true;
    s.openTried = true;
    // Tried again while events wait in memory: the reason is said once.
    auto fail = [&s](const std::string& what) {
        if (!s.openErrorLogged) Log::Error(what);
        s.openErrorLogged = true;
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(s.options.folder, ec);
    if (ec) {
        return fail("Analytics: can't create the folder " + s.options.folder + ": " + ec.message());
    }
    RemoveInterruptedWrites(s.options.folder);
    // O_APPEND puts each write at the current end of the file, also after ftruncate has shortened
    // it. Reading is needed as well, since batches are taken back through the same descriptor.
    s.fd = ::open(s.eventsPath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (s.fd < 0) {
        return fail("Analytics: can't open " + s.eventsPath + ": " + OsError());
    }
    struct stat st {};
    if (::fstat(s.fd, &st) != 0) {
        // The reason is taken before close, which may change errno.
        std::string why = OsError();
        ::close(s.fd);
        s.fd = -1;
        return fail("Analytics: can't read the size of " + s.eventsPath + ": " + why);
    }
    s.fileSize = static_cast<std::uint64_t>(st.st_size);
    if (s.openErrorLogged) Log::Info("Analytics: " + s.eventsPath + " is open now");
    s.openErrorLogged = false;

    // A crash in the middle of an append leaves an unfinished line: it is cut off, so the next
    // event starts on a line of its own.
    if (s.fileSize > 0) {
        std::uint64_t end = s.fileSize;
        std::string block;
        std::uint64_t keep = 0;
        bool found = false;
        // Searches backwards in blocks of 4096 bytes for the last line break, so a long file is
        // not read in full. A 7-byte file holding two 3-byte lines and one stray byte has its last
        // break at index 5: keep becomes 6 and one byte is cut. Without any break, keep stays 0.
        while (end > 0 && !found) {
            std::uint64_t begin = end > 4096 ? end - 4096 : 0;
            s.ReadAt(begin, static_cast<std::size_t>(end - begin), block);
            std::size_t nl = block.rfind('\n');
            if (nl != std::string::npos) {
                keep = begin + nl + 1;
                found = true;
            }
            end = begin;
        }
        if (keep != s.fileSize) {
            Log::Warning("Analytics: dropped an unfinished event line (" + std::to_string(s.fileSize - keep) +
                         " bytes) at the end of " + s.eventsPath);
            if (::ftruncate(s.fd, static_cast<off_t>(keep)) != 0)
                Log::Error("Analytics: can't repair " + s.eventsPath + ": " + OsError());
            else
                s.fileSize = keep;
        }
    }

    s.delivered = 0;
    s.offsetUnreadable = false;
    std::string text, why;
    TextFileStatus offsetRead = ReadTextFile(s.offsetPath, text, &why, 64);
    if (offsetRead == TextFileStatus::Failed) {
        // Starting from 0 would send every event again.
        s.offsetUnreadable = true;
        Log::Error("Analytics: can't read " + s.offsetPath + " (" + why +
                   "); nothing is uploaded until it can be read, events keep queueing");
    } else if (offsetRead == TextFileStatus::Read) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        char* endPtr = nullptr;
        errno = 0;
        unsigned long long v = std::strtoull(text.c_str(), &endPtr, 10);
        // The empty text needs its own test, because strtoull stops at the terminating zero there
        // and looks successful. Trailing characters such as "12x" and a number out of range are
        // refused too.
        if (text.empty() || errno != 0 || (endPtr && *endPtr != '\0'))
            Log::Warning("Analytics: " + s.offsetPath + " does not hold a byte count; uploading " + s.eventsPath +
                         " from its start (the server drops the events it has seen)");
        else
            s.delivered = v;
    }
    if (s.delivered > s.fileSize) {
        // The events file was emptied after everything in it had been delivered.
        s.delivered = 0;
    } else if (s.delivered > 0) {
        std::string before;
        // The byte before a valid offset is a line break. In a 6-byte file of two 3-byte lines,
        // offset 4 follows a letter; the next break is 1 byte further on, so delivered becomes 4 +
        // 1 + 1 = 6. The event that was cut into is skipped, not sent in part.
        if (s.ReadAt(s.delivered - 1, 1, before) && before[0] != '\n') {
            Log::Warning("Analytics: " + s.offsetPath + " points inside an event; resuming at the next one");
            std::string rest;
            s.ReadAt(s.delivered, static_cast<std::size_t>(s.fileSize - s.delivered), rest);
            std::size_t nl = rest.find('\n');
            s.delivered = nl == std::string::npos ? s.fileSize : s.delivered + nl + 1;
        }
    }
    return true;
}

// ---- appending -----------------------------------------------------------------------------
bool AnalyticsOutbox::Append(std::string_view line) {
    State& s = *state;
    // A break inside the line would split it into two lines, and the count sent to the server
    // would no longer match the events.
    if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos) {
        Log::Error("Analytics: an event line holds a line break; dropped");
        return false;
    }
    // Order holds: once one line waits in memory, the later ones wait behind it.
    s.WritePending();
    // Written directly only when nothing is waiting. If WritePending stopped early, this line must
    // queue too, or it would overtake older events in the file.
    if (s.pending.empty() && s.WriteLine(line)) return true;
    // One line leaves before one enters, so the queue stays at MAX_PENDING_EVENTS and keeps the
    // newest events. Append still returns true, as the new line itself is kept.
    if (s.pending.size() >= MAX_PENDING_EVENTS) {
        s.pending.pop_front();
        if (!s.pendingOverflowLogged)
            Log::Error("Analytics: more than " + std::to_string(MAX_PENDING_EVENTS) +
                       " events wait in memory; the oldest are dropped");
        s.pendingOverflowLogged = true;
    }
    s.pending.emplace_back(line);
    return true;
}

std::size_t AnalyticsOutbox::pendingEvents() const { return state->pending.size(); }

// Stops at the first refusal and removes a line only after it was written in full, so nothing is
// lost or reordered.
void AnalyticsOutbox::State::WritePending() {
    while (!pending.empty() && WriteLine(pending.front())) pending.pop_front();
}

bool AnalyticsOutbox::State::WriteLine(std::string_view line) {
    if (fd < 0) {
        if (!appendErrorLogged)
            Log::Error("Analytics: the events file " + eventsPath + " is not open; events wait in memory");
        appendErrorLogged = true;
        return false;
    }
    std::string& buffer = lineBuffer;
    // Line and break go into one buffer, so they are normally handed over in a single write. The
    // loop below carries on after a partial one.
    buffer.assign(line);
    buffer += '\n';
    std::size_t written = 0;
    while (written < buffer.size()) {
        ssize_t n = ::write(fd, buffer.data() + written, buffer.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (!appendErrorLogged)
                Log::Error("Analytics: can't append to " + eventsPath + ": " + OsError() +
                           "; events wait in memory until it works again");
            appendErrorLogged = true;
            // Keep the file made of whole lines.
            if (written > 0 && ::ftruncate(fd, static_cast<off_t>(fileSize)) != 0)
                Log::Error("Analytics: can't cut an unfinished line off " + eventsPath + ": " + OsError());
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    // Counted only once the whole line is in, so Pump never sees part of a line as available.
    fileSize += buffer.size();
    if (appendErrorLogged) Log::Info("Analytics: appending to " + eventsPath + " works again");
    appendErrorLogged = false;
    pendingOverflowLogged = false;
    return true;
}

// ---- uploading -----------------------------------------------------------------------------
void AnalyticsOutbox::Pump(double now, WebRequestHost& host) {
    State& s = *state;
    s.lastNow = now;
    // Retries waiting lines about once a second, even when no new event comes in to trigger
    // Append. A file that could not be opened is tried again only if Open was called before.
    if (!s.pending.empty() && now >= s.nextPendingAttempt) {
        if (s.fd < 0 && s.openTried) Open();
        s.WritePending();
        s.nextPendingAttempt = now + 1.0;
    }
    // All of these must clear before a batch starts: an address, no request under way, an open
    // file, a known offset, unconfirmed bytes and the end of any retry delay.
    if (s.options.uploadUrl.empty() || s.inFlight || s.fd < 0 || s.offsetUnreadable || s.delivered >= s.fileSize ||
        now < s.nextAttempt)
        return;

    // The next batch: whole lines only, at most batchMaxEvents of them and batchMaxBytes (a single
    // longer line still goes alone).
    std::uint64_t available = s.fileSize - s.delivered;
    std::string body;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(available, s.options.batchMaxBytes));
    s.ReadAt(s.delivered, want, body);
    std::size_t length = 0;
    std::size_t lines = 0;
    // Finds the end of the last whole line within both limits. If the block holds lines of 100 and
    // 120 bytes and 30 bytes of a third, length is 220 and lines is 2; the third waits for a later
    // batch.
    for (std::size_t i = 0; i < body.size() && lines < s.options.batchMaxEvents; ++i)
        if (body[i] == '\n') {
            length = i + 1;
            ++lines;
        }
    // No line break within batchMaxBytes means the first line alone exceeds the limit. Everything
    // unconfirmed is read to find its end, or this event would block the queue for good.
    if (length == 0) {
        s.ReadAt(s.delivered, static_cast<std::size_t>(available), body);
        std::size_t nl = body.find('\n');
        if (nl == std::string::npos) return; // cannot happen: the file ends with a line break
        length = nl + 1;
        lines = 1;
    }
    body.resize(length);

    auto request = WebRequest::Post(s.options.uploadUrl, std::move(body), "application/x-ndjson");
    if (!s.token.empty()) request->SetRequestHeader("Authorization", "Bearer " + s.token);
    request->SetTimeout(s.options.uploadTimeoutSeconds);
    // The callback holds only a weak reference: if the outbox is destroyed during the upload, the
    // answer is ignored and the state is not kept alive by the request.
    std::weak_ptr<State> weak = state;
    std::uint64_t start = s.delivered;
    // Set before Send, so that a callback running inside Send would clear it and not have its
    // result overwritten afterwards.
    s.inFlight = true;
    bool sent = host.Send(request, [weak, start, length, lines](WebRequest& r) {
        if (auto alive = weak.lock()) alive->Finished(r, start, length, lines);
    });
    // The host did not take the request, so Finished is not relied on to clear the flag. The
    // longest delay applies at once, without the doubling used for failed answers.
    if (!sent) {
        s.inFlight = false;
        ++s.failures;
        s.nextAttempt = now + s.options.retryMaxSeconds;
    }
}

void AnalyticsOutbox::State::Finished(const WebRequest& request, std::uint64_t start, std::uint64_t length,
                                      std::size_t lines) {
    inFlight = false;
    bool answered = request.result() == WebResult::Success && request.responseCode() >= 200 && request.responseCode() < 300;
    // The count must equal the lines sent. A partial acceptance counts as a failure and the whole
    // batch is sent again, because the offset can only move past a complete batch.
    bool ok = answered && AcceptedCount(request.text()) == static_cast<long long>(lines);
    if (!ok) {
        ++failures;
        // With the defaults the delays are 2, 4, 8 seconds and so on; the seventh failure would
        // give 128 and is held at 120. Capping the exponent at 20 keeps the power small however
        // long the outage lasts.
        double delay = options.retryMinSeconds * std::pow(2.0, std::min(failures - 1, 20));
        nextAttempt = lastNow + std::min(delay, options.retryMaxSeconds);
        // Logged for the first failure in a row only, and only for a 2xx answer with the wrong
        // body.
        if (failures == 1 && answered)
            Log::Warning("Analytics: the upload was answered " + std::to_string(request.responseCode()) +
                         " without acknowledging its " + std::to_string(lines) + " events; they stay queued");
        return;
    }
    failures = 0;
    nextAttempt = 0.0;
    if (start != delivered) return; // the queue was reset meanwhile
    delivered = start + length;
    WriteOffset();
    // Emptied only when nothing unconfirmed is left. An event appended during the upload makes
    // fileSize larger than delivered, and the file then stays until a later batch catches up.
    if (delivered == fileSize && fileSize >= options.compactAtBytes) {
        // Empty the file before recording offset 0: a crash in between leaves an offset past the
        // end, which Open reads as "all delivered".
        if (::ftruncate(fd, 0) != 0) {
            Log::Error("Analytics: can't empty " + eventsPath + ": " + OsError());
            return;
        }
        fileSize = 0;
        delivered = 0;
        WriteOffset();
    }
}

} // namespace Engine
