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
    // The folder itself carries the lock: nothing to create, so a read-only folder works too.
    int f = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (f < 0) {
        error = "can't open the data folder " + folder + ": " + std::strerror(errno);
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
