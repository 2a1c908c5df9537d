/*
 * Reads a regular file into a string in blocks, after checking its type and size on the open
 * descriptor. Failures go through one lambda that sets the optional reason and returns the status,
 * and out is left empty in those cases.
 */
#include "platform/core/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

TextFileStatus ReadTextFile(const std::string& path, std::string& out, std::string* error, std::size_t maxBytes) {
    auto fail = [&](TextFileStatus status, const std::string& why) {
        if (error) *error = why;
        return status;
    };
    out.clear();
    // O_NONBLOCK keeps open itself from waiting on a FIFO that has no writer, so the type check
    // below is reached.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, since later calls may overwrite errno.
        int err = errno;
        return fail(err == ENOENT ? TextFileStatus::Missing : TextFileStatus::Failed, std::strerror(err));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return fail(TextFileStatus::Failed, std::strerror(err));
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(TextFileStatus::Failed, "is a directory, not a file");
    }
    if (!S_ISREG(st.st_mode)) {
        // A FIFO or a device could block or never end.
        ::close(fd);
        return fail(TextFileStatus::Failed, "is not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(TextFileStatus::Failed, "is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // Only a size hint; the loop reads until end of file.
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            out.clear();
            return fail(TextFileStatus::Failed, std::string("can't read: ") + std::strerror(err));
        }
        if (n == 0) break;
        // The limit is checked again because the file can grow after fstat. Exactly maxBytes is
        // still accepted.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            out.clear();
            return fail(TextFileStatus::Failed, "is larger than " + std::to_string(maxBytes) + " bytes");
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return TextFileStatus::Read;
}

} // namespace Engine
