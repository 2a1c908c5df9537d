#include "platform/prefs/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Engine {

DataFolderLock::~DataFolderLock() {
    if (fd >= 0) ::close(fd); // closing drops the flock
}

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    if (fd >= 0) return true;
    std::string path = folder + "/.lock";
    int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (f < 0) {
        error = "can't make the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        int why = errno;
        ::close(f);
        error = why == EWOULDBLOCK ? "the data folder " + folder + " is in use by another running game"
                                   : "can't lock the data folder " + folder + ": " + std::strerror(why);
        return false;
    }
    fd = f;
    return true;
}

} // namespace Engine
