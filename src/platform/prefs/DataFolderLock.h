// One running game per data folder: two processes writing the same saves lose one's progress,
// and a start-up clean-up of interrupted writes would remove the other's write in progress.
// The lock is an advisory lock (flock) on the folder itself: it goes with the process, also
// after a kill -9, leaves no file behind and works on a read-only folder.
#pragma once

#include <string>

namespace Engine {

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock(); // releases it
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False with `error` set when another process holds the folder or it can't be opened.
    bool Acquire(const std::string& folder, std::string& error);
    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace Engine
