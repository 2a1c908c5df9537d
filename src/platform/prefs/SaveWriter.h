// The preference store's writer thread: whole-file replacements (see AtomicFile.h) and
// removals, done off the main thread in the order they were asked for.
//
// Coalescing. A change of a file that is still waiting replaces the waiting contents in place
// (it keeps its turn), so a burst of saves of one record costs one disk write. A file that is
// being written when it changes again gets a new turn after the current one.
//
// Acknowledgement. Every change gets a number; durableChange() is the highest number up to
// which every change is on the disk (flushed, renamed, folder flushed). Nothing is reported
// saved before that.
//
// Failures (a full disk, a read-only folder) leave the change waiting at its turn, with the
// previous file intact, and it is tried again after a growing pause (0.25 s up to 5 s), or at
// once by Flush. Close makes one last attempt for everything waiting and reports what it
// could not write. The main thread reads the outcome through status().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine {

class SaveWriter {
public:
    // `folder` is created (with its parents) when a write finds it missing.
    explicit SaveWriter(std::string folder);
    ~SaveWriter(); // Close()
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Queues the file's new contents and, once they are in place, the removal of `removeAfter`
    // (files of the same key under another type). Returns the change's number.
    std::uint64_t Write(const std::string& path, std::string contents, std::vector<std::string> removeAfter = {});
    std::uint64_t Remove(const std::string& path);

    // The newest queued state of a path that is not on the disk yet.
    enum class Queued { Nothing, Contents, Removed };
    Queued Peek(const std::string& path, std::string* contents) const;

    // Blocks until every queued change is on the disk, or has failed one more attempt. True
    // when nothing is left waiting.
    bool Flush();
    // Last attempts in order, then the thread ends; returns the number of changes that could
    // not be written (the first failure ends the attempts). Later calls return 0.
    std::size_t Close();

    std::uint64_t lastChange() const;
    std::uint64_t durableChange() const;

    struct Status {
        bool failing = false;       // the change at the front failed its last attempt
        std::string error;          // "<path>: <OS error>" of the last failure
        std::uint64_t failures = 0; // failed attempts so far
        std::uint64_t writes = 0;   // completed disk operations so far
    };
    Status status() const;

    // Test hook: writes stop after the temporary file is flushed, as if the process died
    // before the rename, and count as failures.
    void SetStopBeforeRename(bool on);

private:
    struct Op {
        std::string path;
        std::string contents;
        std::vector<std::string> removeAfter;
        bool remove = false;
        bool inProgress = false;
        std::uint64_t firstChange = 0; // the oldest change this operation carries
    };
    std::uint64_t Queue(const std::string& path, std::string contents, std::vector<std::string> removeAfter,
                        bool remove);
    static bool Removes(const Op& op, const std::string& path); // in its removeAfter
    void Run();
    bool Perform(const Op& op, std::string& error);
    bool EnsureFolder(std::string& error);

    const std::string folder;
    mutable std::mutex mutex;
    std::condition_variable wake;     // the worker: work, urgency or the end
    std::condition_variable progress; // Flush: an attempt finished
    std::deque<Op> queue;
    std::thread worker;
    std::uint64_t changes = 0;
    std::uint64_t durable = 0;
    std::uint64_t attempts = 0;
    std::uint64_t lastFailedAttempt = 0;
    int retryLevel = 0;
    bool urgent = false;
    bool stopping = false;
    bool closed = false;
    bool stopBeforeRename = false;
    std::size_t lost = 0;
    Status state;
};

} // namespace Engine
