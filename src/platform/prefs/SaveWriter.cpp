/*
 * Keeps file changes in a queue that one background thread works through from the front. Queue,
 * reached through Write and Remove, numbers a change and either merges it into a waiting operation
 * or appends a new one. Run passes the front operation to Perform and drops it on success; after a
 * failure it pauses and tries again, or gives up if the writer is closing. One mutex guards the
 * shared state and is released during disk work.
 */
#include "platform/prefs/SaveWriter.h"

#include "platform/prefs/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

constexpr double RETRY_MIN_SECONDS = 0.25;
constexpr double RETRY_MAX_SECONDS = 5.0;

// "/a.json" has its slash at 0, so one character is kept to give "/" and not an empty path.
std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace

bool SaveWriter::Removes(const Op& op, const std::string& path) {
    return std::find(op.removeAfter.begin(), op.removeAfter.end(), path) != op.removeAfter.end();
}

SaveWriter::SaveWriter(std::string f) : folder(std::move(f)) {}

SaveWriter::~SaveWriter() { Close(); }

std::uint64_t SaveWriter::Queue(const std::string& path, std::string contents, std::vector<std::string> removeAfter,
                                bool remove) {
    std::lock_guard lock(mutex);
    std::uint64_t change = ++changes;
    if (closed) {
        ++lost;
        return change;
    }
    // The newest operation on this path, if it has not started, takes the new state in place.
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        // With k.json queued, then k.int that removes k.json, a new k.json must go to the end:
        // merged into the first turn, it would be deleted by the second.
        if (Removes(*it, path)) break; // a later turn removes the file: no going past it
        if (it->path != path) continue;
        if (!it->inProgress) {
            // The operation keeps its old firstChange, so `durable` stays below the oldest change
            // it carries until it is done.
            it->contents = std::move(contents);
            it->remove = remove;
            for (std::string& p : removeAfter)
                if (std::find(it->removeAfter.begin(), it->removeAfter.end(), p) == it->removeAfter.end())
                    it->removeAfter.push_back(std::move(p));
            return change;
        }
        // The worker reads this operation without the lock, so its contents must not change; the
        // new state gets its own turn.
        break;
    }
    queue.push_back(Op{path, std::move(contents), std::move(removeAfter), remove, false, change});
    if (!worker.joinable()) worker = std::thread([this] { Run(); });
    wake.notify_one();
    return change;
}

std::uint64_t SaveWriter::Write(const std::string& path, std::string contents, std::vector<std::string> removeAfter) {
    return Queue(path, std::move(contents), std::move(removeAfter), false);
}

std::uint64_t SaveWriter::Remove(const std::string& path) { return Queue(path, {}, {}, true); }

SaveWriter::Queued SaveWriter::Peek(const std::string& path, std::string* contents) const {
    std::lock_guard lock(mutex);
    for (auto it = queue.rbegin(); it != queue.rend(); ++it) {
        if (Removes(*it, path)) return Queued::Removed;
        if (it->path != path) continue;
        if (it->remove) return Queued::Removed;
        if (contents) *contents = it->contents;
        return Queued::Contents;
    }
    return Queued::Nothing;
}

bool SaveWriter::EnsureFolder(std::string& error) {
    // mkdir -p: each missing level in turn.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        // For "/a/b" the levels are "/a" at 2 and "/a/b" at 4; starting at 1 skips the empty name
        // before the slash.
        if (at != folder.size() && folder[at] != '/') continue;
        std::string level = folder.substr(0, at);
        if (::mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    // mkdir gives EEXIST for a plain file of that name too, so this check tells the two apart.
    if (!S_ISDIR(st.st_mode)) {
        error = "cannot create " + folder + ": " + std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

// Must be called with the mutex released: it locks the mutex itself, and a std::mutex cannot be
// locked twice by one thread.
bool SaveWriter::Perform(const Op& op, std::string& error) {
    bool stopEarly;
    {
        std::lock_guard lock(mutex);
        stopEarly = stopBeforeRename;
    }
    bool removed = false;
    if (op.remove) {
        if (::unlink(op.path.c_str()) == 0)
            removed = true;
        else if (errno != ENOENT && errno != ENOTDIR) {
            error = "cannot remove " + op.path + ": " + std::strerror(errno);
            return false;
        }
    } else {
        std::string why;
        if (!AtomicFileDetail::Write(op.path, op.contents, &why, stopEarly)) {
            // A missing folder is made, then the write is tried once more.
            struct stat st {};
            bool haveFolder = ::stat(FolderOf(op.path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            if (haveFolder) {
                error = "cannot write " + why;
                return false;
            }
            if (!EnsureFolder(error)) return false;
            if (!AtomicFileDetail::Write(op.path, op.contents, &why, stopEarly)) {
                error = "cannot write " + why;
                return false;
            }
        }
        for (const std::string& other : op.removeAfter) {
            // The new value is in place; only now may the file of a previous type go.
            if (::unlink(other.c_str()) == 0)
                removed = true;
            else if (errno != ENOENT) {
                // The new file is already in place, but the operation counts as failed, so a retry
                // writes it again before this removal.
                error = "cannot remove " + other + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    std::string why;
    if (removed && !SyncFolder(FolderOf(op.path), &why)) {
        error = "cannot flush " + why;
        return false;
    }
    return true;
}

void SaveWriter::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point retryAt{};
    std::unique_lock lock(mutex);
    while (true) {
        // `urgent` and `stopping` skip both waits. A new change does not shorten a failure pause,
        // because that predicate ignores the queue.
        if (!stopping && !urgent) {
            if (queue.empty())
                wake.wait(lock, [&] { return stopping || urgent || !queue.empty(); });
            else if (state.failing)
                wake.wait_until(lock, retryAt, [&] { return stopping || urgent; });
        }
        if (queue.empty()) {
            // Left set with an empty queue, this flag would make the loop skip its waits and spin
            // with the mutex held.
            urgent = false;
            if (stopping) break;
            continue;
        }

        // Only this thread removes operations or touches one in progress, and a deque keeps
        // its elements in place while others are added: the front is used without a copy.
        Op& op = queue.front();
        op.inProgress = true;
        lock.unlock();
        std::string error;
        bool ok = Perform(op, error);
        lock.lock();
        ++attempts;
        op.inProgress = false;
        if (ok) {
            queue.pop_front();
            ++state.writes;
            // Example: file A is change 1, B is 2, and a second save of A merges as 3. Once A is
            // written, B still waits with firstChange 2, so durable is min(3, 1) = 1; after B it
            // becomes 3.
            durable = changes;
            for (const Op& waiting : queue)
                durable = std::min(durable, waiting.firstChange - 1);
            state.failing = false;
            retryLevel = 0;
        } else {
            state.failing = true;
            state.error = error;
            ++state.failures;
            lastFailedAttempt = attempts;
            urgent = false;
            // The pauses are 0.25, 0.5, 1, 2, 4 and then 5 seconds; the limit of 8 keeps the shift
            // from overflowing.
            double delay = std::min(RETRY_MAX_SECONDS, RETRY_MIN_SECONDS * static_cast<double>(1 << std::min(retryLevel, 8)));
            ++retryLevel;
            retryAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(delay));
            if (stopping) {
                // The last attempts end at the first failure: later changes keep their order.
                lost += queue.size();
                queue.clear();
            }
        }
        progress.notify_all();
    }
    progress.notify_all();
}

bool SaveWriter::Flush() {
    std::unique_lock lock(mutex);
    if (queue.empty() || !worker.joinable()) return queue.empty();
    // Only a later failure ends the wait. With 7 attempts finished, one already running becomes
    // number 8, and if it fails Flush returns without waiting for another.
    std::uint64_t since = attempts;
    urgent = true;
    wake.notify_one();
    progress.wait(lock, [&] { return queue.empty() || lastFailedAttempt > since; });
    return queue.empty();
}

std::size_t SaveWriter::Close() {
    std::thread finishing;
    {
        std::lock_guard lock(mutex);
        if (closed) return 0;
        closed = true;
        stopping = true;
        urgent = true;
        // The thread is moved out under the lock but joined after its release, because Run needs
        // the mutex to finish.
        finishing = std::move(worker);
    }
    wake.notify_one();
    if (finishing.joinable()) finishing.join();
    std::lock_guard lock(mutex);
    lost += queue.size(); // only when the thread never ran
    queue.clear();
    std::size_t n = lost;
    lost = 0;
    return n;
}

std::uint64_t SaveWriter::lastChange() const {
    std::lock_guard lock(mutex);
    return changes;
}

std::uint64_t SaveWriter::durableChange() const {
    std::lock_guard lock(mutex);
    return durable;
}

// Returns a copy, since the worker changes the state. A success clears `failing` but leaves the
// last `error`.
SaveWriter::Status SaveWriter::status() const {
    std::lock_guard lock(mutex);
    return state;
}

void SaveWriter::SetStopBeforeRename(bool on) {
    std::lock_guard lock(mutex);
    stopBeforeRename = on;
}

} // namespace Engine
