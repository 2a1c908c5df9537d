// Cache files: whole-or-missing reads, and a folder that does not keep what no start uses.
#include "platform/core/CacheFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Engine::ReadCacheFile;
using Engine::WriteCacheFile;

// Each test gets a fresh temporary folder, and the cache folder inside it does not exist yet, so
// the first write of a test also has to create it.
struct CacheFiles : ::testing::Test {
    fs::path folder;
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string that ends with
        // them.
        std::string tmpl = (fs::temp_directory_path() / "cachefile-XXXXXX").string();
        folder = fs::path(::mkdtemp(tmpl.data())) / "cache";
    }
    // Removing the parent also takes folders a test made beside the cache folder.
    void TearDown() override { fs::remove_all(folder.parent_path()); }
    std::string File(const char* name) const { return (folder / name).string(); }
    // Setting the write time back stands in for waiting days.
    static void Age(const std::string& path, std::chrono::hours age) {
        fs::last_write_time(path, fs::file_time_type::clock::now() - age);
    }
};

TEST_F(CacheFiles, AReadGetsTheWholePayloadOrNothing) {
    const std::string text = "painted sprite";
    ASSERT_TRUE(WriteCacheFile(File("a"), text.data(), text.size()));
    std::vector<std::uint8_t> payload;
    ASSERT_TRUE(ReadCacheFile(File("a"), payload));
    EXPECT_EQ(std::string(payload.begin(), payload.end()), text);

    // Torn and scribbled files read as missing.
    fs::resize_file(File("a"), fs::file_size(File("a")) - 1);
    // One byte short is enough to be refused. The vector still held the text of the earlier read,
    // so the next check shows that a failed read clears it.
    EXPECT_FALSE(ReadCacheFile(File("a"), payload));
    EXPECT_TRUE(payload.empty());
    std::ofstream(File("b"), std::ios::binary) << "0123456789abcdef";
    EXPECT_FALSE(ReadCacheFile(File("b"), payload));
    EXPECT_FALSE(ReadCacheFile(File("missing"), payload));
}

TEST_F(CacheFiles, TheFirstWriteIntoAFolderRemovesWhatNoStartUsedForAMonth) {
    const std::string text = "x";
    for (const char* name : {"stale", "recent", "read", "left.tmp123", "fresh.tmp456"})
        ASSERT_TRUE(WriteCacheFile(File(name), text.data(), text.size())) << name; // the folder's first write prunes nothing old
    // One day on either side of the limit separates "stale" from "recent".
    Age(File("stale"), std::chrono::hours(24 * (Engine::CACHE_MAX_AGE_DAYS + 1)));
    Age(File("recent"), std::chrono::hours(24 * (Engine::CACHE_MAX_AGE_DAYS - 1)));
    Age(File("read"), std::chrono::hours(24 * (Engine::CACHE_MAX_AGE_DAYS + 1)));
    // Two hours are enough for a leftover .tmp file to go, far less than for a finished one; the
    // fresh one must stay.
    Age(File("left.tmp123"), std::chrono::hours(2));
    std::vector<std::uint8_t> payload;
    // This file was aged just like "stale", so the read is the one thing that can save it.
    ASSERT_TRUE(ReadCacheFile(File("read"), payload)); // a use keeps it

    // Another folder of the same process: its first write prunes it.
    const fs::path other = folder.parent_path() / "other";
    // The cache folder has had its first write already, so the aged files move to a folder that
    // has not. A rename keeps their write times, and its target folder must exist.
    fs::create_directories(other);
    for (const char* name : {"stale", "recent", "read", "left.tmp123", "fresh.tmp456"})
        fs::rename(folder / name, other / name);
    ASSERT_TRUE(WriteCacheFile((other / "new").string(), text.data(), text.size()));
    for (const char* kept : {"recent", "read", "fresh.tmp456", "new"})
        EXPECT_TRUE(fs::exists(other / kept)) << kept;
    for (const char* gone : {"stale", "left.tmp123"})
        EXPECT_FALSE(fs::exists(other / gone)) << gone;
}

} // namespace
