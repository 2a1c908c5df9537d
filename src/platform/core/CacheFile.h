// Cache files: what a program keeps only to skip work it can redo (painted sprites, rasterised
// glyphs). A file holds its payload and then the payload's 64-bit FNV-1a hash; it is written
// aside and renamed, so a reader gets a whole file the writer made, and a short, torn or
// scribbled one reads as missing: the work is then done again. Failures are silent: a cache
// that can't be written only costs that work on the next start.
// A read refreshes the file's time, and the first write into a folder in a process removes the
// files there that no start has read or written for CACHE_MAX_AGE_DAYS (what older content or an
// older build left behind) and the leftovers of writes a kill interrupted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

inline constexpr int CACHE_MAX_AGE_DAYS = 30;

// FNV-1a, 64 bits; chain calls through `seed` to hash several pieces as one.
std::uint64_t CacheHash(const void* data, std::size_t size, std::uint64_t seed = 14695981039346656037ull);

// The payload of a whole, intact cache file; false when it is missing or damaged.
bool ReadCacheFile(const std::string& path, std::vector<std::uint8_t>& payload);
// Writes `size` bytes and their hash, creating the folder; false when it could not.
bool WriteCacheFile(const std::string& path, const void* data, std::size_t size);

} // namespace Engine
