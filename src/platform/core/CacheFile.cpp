/*
 * Stores payloads on disk with a trailing hash, and drops files that have gone unused.
 * WriteCacheFile fills a temporary file, renames it over the target and then lets PruneFolderOnce
 * clear old files from the folder. ReadCacheFile returns a payload only if its hash matches, and
 * refreshes the file's time, which is what the pruning goes by.
 */
#include "platform/core/CacheFile.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Once per folder and process: a first start writes many files into the same folder.
void PruneFolderOnce(const fs::path& folder, const fs::path& keep) {
    // Never destroyed: caches are also written by destructors of other statics at exit.
    static auto* mutex = new std::mutex;
    // The folder is entered under the lock but scanned outside it, so a second writer returns at
    // once instead of waiting for the scan.
    static auto* pruned = new std::set<std::string>;
    {
        std::lock_guard lock(*mutex);
        if (!pruned->insert(folder.string()).second) return;
    }
    const auto now = fs::file_time_type::clock::now();
    const auto oldFile = now - std::chrono::hours(24 * CACHE_MAX_AGE_DAYS);
    const auto oldTemp = now - std::chrono::hours(1); // a write takes milliseconds
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Separate from `ec`, so a file that vanishes during the scan is skipped without ending
        // the loop.
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc) || it->path() == keep) continue;
        const auto written = it->last_write_time(fileEc);
        if (fileEc) continue;
        const bool temp = it->path().filename().string().find(".tmp") != std::string::npos;
        // A temporary file two hours old goes, while a finished one of that age stays. The hour
        // spares a file that another process is still writing.
        if (written < (temp ? oldTemp : oldFile)) fs::remove(it->path(), fileEc);
    }
}

} // namespace

// The result can seed the next call: hashing "a" and then "b" with that seed equals hashing "ab".
// The multiplication wraps modulo 2^64 by design.
std::uint64_t CacheHash(const void* data, std::size_t size, std::uint64_t h) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

bool ReadCacheFile(const std::string& path, std::vector<std::uint8_t>& payload) {
    payload.clear();
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    std::uint64_t stored = 0;
    // Too short to hold even the hash. A file of exactly 8 bytes passes as an empty payload.
    if (size < static_cast<std::streamoff>(sizeof stored)) return false;
    payload.resize(static_cast<std::size_t>(size) - sizeof stored);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size())) ||
        !in.read(reinterpret_cast<char*>(&stored), sizeof stored) ||
        stored != CacheHash(payload.data(), payload.size())) {
        payload.clear();
        return false;
    }
    ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0); // in use: kept by the folder's pruning
    return true;
}

bool WriteCacheFile(const std::string& path, const void* data, std::size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::uint64_t sum = CacheHash(data, size);
    // The process id keeps two processes from sharing a temporary file, and staying in the
    // target's folder lets the rename replace the target in one step.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    PruneFolderOnce(std::filesystem::path(path).parent_path(), path);
    return true;
}

} // namespace Engine
