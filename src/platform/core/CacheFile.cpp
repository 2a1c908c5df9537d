#include "platform/core/CacheFile.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Engine {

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
    if (size < static_cast<std::streamoff>(sizeof stored)) return false;
    payload.resize(static_cast<std::size_t>(size) - sizeof stored);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(payload.data()), static_cast<std::streamsize>(payload.size())) ||
        !in.read(reinterpret_cast<char*>(&stored), sizeof stored) ||
        stored != CacheHash(payload.data(), payload.size())) {
        payload.clear();
        return false;
    }
    return true;
}

bool WriteCacheFile(const std::string& path, const void* data, std::size_t size) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const std::uint64_t sum = CacheHash(data, size);
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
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
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

} // namespace Engine
