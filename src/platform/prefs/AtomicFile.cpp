/*
 * Replaces whole files by writing a temporary one beside the target and renaming it into place.
 * WriteFileAtomically goes through AtomicFileDetail::Write, which names, fills and flushes the
 * temporary file, renames it and ends in SyncFolder. RemoveInterruptedWrites knows leftovers by
 * their prefix alone, so it must not run while a write is under way in that folder. The only
 * shared state is the atomic counter behind the temporary names.
 */
#include "platform/prefs/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

std::string OsError(const std::string& path, int err) { return path + ": " + std::strerror(err); }

void SetError(std::string* error, const std::string& path, int err) {
    if (error) *error = OsError(path, err);
}

// The temporary file must share the target's folder, since a rename can't cross file systems.
// "a.json" gives "." and "/a.json" gives "/".
std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name no other writer in this or another process picks at the same moment; O_EXCL
// settles the rare collision.
std::string TempSuffix() {
    static std::atomic<unsigned> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the data; the loop goes on with the rest.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

bool SyncFolder(const std::string& folder, std::string* error) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, folder, errno);
        return false;
    }
    int rc = ::fsync(fd);
    // Saved now because close may overwrite errno.
    int err = errno;
    ::close(fd);
    // Some file systems cannot flush a folder; the rename itself is still atomic there.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) {
        SetError(error, folder, err);
        return false;
    }
    return true;
}

namespace AtomicFileDetail {
bool Write(const std::string& path, std::string_view contents, std::string* error, bool stopBeforeRename) {
    const std::string folder = FolderOf(path);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = folder + "/" + std::string(ATOMIC_TEMP_PREFIX) + NameOf(path) + "." + TempSuffix();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Only a name already taken is worth another try; other errors would repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        // The temporary file's own name means little to a reader; report the target.
        SetError(error, path, errno);
        return false;
    }
    bool ok = WriteAll(fd, contents) && ::fsync(fd) == 0;
    int err = errno;
    // Close can still report a failed write, but an earlier error keeps its own cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, path, err);
        return false;
    }
    // The temporary file stays behind, as it would after a crash.
    if (stopBeforeRename) {
        if (error) *error = path + ": write stopped before rename (test hook)";
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        SetError(error, path, err);
        return false;
    }
    // A false from here comes after the rename, so the target already holds the new contents.
    return SyncFolder(folder, error);
}
} // namespace AtomicFileDetail

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
    return AtomicFileDetail::Write(path, contents, error, false);
}

int RemoveInterruptedWrites(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(dir)) {
        std::string_view name = e->d_name;
        if (name.substr(0, ATOMIC_TEMP_PREFIX.size()) != ATOMIC_TEMP_PREFIX) continue;
        std::string full = folder + "/" + std::string(name);
        struct stat st {};
        // lstat does not follow links, so a link or folder bearing the prefix is left alone.
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

} // namespace Engine
