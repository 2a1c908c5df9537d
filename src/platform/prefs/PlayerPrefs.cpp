// Sections: key encoding · open and clean-up · reads · writes and deletes
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Log.h"
#include "platform/prefs/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {

// Room is left for the extension and the temporary-file prefix and suffix within the usual
// 255-byte file-name limit.
constexpr size_t MAX_STEM = 200;

constexpr PlayerPrefs::ValueType ALL_TYPES[] = {PlayerPrefs::ValueType::String, PlayerPrefs::ValueType::Int,
                                                PlayerPrefs::ValueType::Float};

const char* Extension(PlayerPrefs::ValueType t) {
    switch (t) {
    case PlayerPrefs::ValueType::String: return ".json";
    case PlayerPrefs::ValueType::Int: return ".int";
    case PlayerPrefs::ValueType::Float: return ".float";
    }
    return "";
}

bool Plain(unsigned char c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') return true;
    return c == '.' && !first;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True when `stem` is exactly what EncodeKey makes of some key (so the file is one of ours).
bool IsEncodedStem(std::string_view stem) {
    if (stem.empty() || stem.size() > MAX_STEM) return false;
    std::string decoded;
    for (size_t i = 0; i < stem.size(); ++i) {
        if (stem[i] == '%') {
            if (i + 2 >= stem.size()) return false;
            int hi = HexValue(stem[i + 1]), lo = HexValue(stem[i + 2]);
            if (hi < 0 || lo < 0) return false;
            decoded += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            decoded += stem[i];
        }
    }
    return PlayerPrefs::EncodeKey(decoded) == stem;
}

// Splits "<stem><extension>" of one of our files; false for any other name.
bool ParseFileName(std::string_view name, std::string_view& stem, PlayerPrefs::ValueType& type) {
    for (auto t : ALL_TYPES) {
        std::string_view ext = Extension(t);
        if (name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext) {
            stem = name.substr(0, name.size() - ext.size());
            type = t;
            return IsEncodedStem(stem);
        }
    }
    return false;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string Trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

} // namespace

// ---- key encoding ----------------------------------------------------------------------------
std::string PlayerPrefs::EncodeKey(std::string_view key) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(key.size());
    for (size_t i = 0; i < key.size(); ++i) {
        auto c = static_cast<unsigned char>(key[i]);
        if (Plain(c, i == 0)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    if (out.empty() || out.size() > MAX_STEM) return {};
    return out;
}

std::string PlayerPrefs::PathFor(std::string_view key, ValueType type) const {
    std::string stem = EncodeKey(key);
    if (stem.empty()) return {};
    return savesFolder + "/" + stem + Extension(type);
}

std::string PlayerPrefs::CheckedPath(std::string_view key, ValueType type) const {
    std::string path = PathFor(key, type);
    if (path.empty())
        Log::Error(key.empty() ? std::string("PlayerPrefs: empty key")
                               : "PlayerPrefs: key too long for a file name (" + std::to_string(key.size()) +
                                     " bytes) in " + savesFolder);
    return path;
}

// ---- open and clean-up -----------------------------------------------------------------------
PlayerPrefs::PlayerPrefs(World& world) : PlayerPrefs(world.application.persistentDataPath) {}

PlayerPrefs::PlayerPrefs(std::string dataFolder)
    : savesFolder(dataFolder.empty() ? std::string("Saves") : std::move(dataFolder) + "/Saves") {
    CleanUp();
}

// Leftover temporary files are writes that never happened. A key with two type files is a
// type change interrupted between writing the new file and removing the old one: the newer
// file is the change that completed.
void PlayerPrefs::CleanUp() {
    if (RemoveInterruptedWrites(savesFolder) > 0) SyncFolder(savesFolder);
    DIR* dir = ::opendir(savesFolder.c_str());
    if (!dir) return;
    std::map<std::string, std::vector<std::pair<std::string, timespec>>> byStem;
    while (dirent* e = ::readdir(dir)) {
        std::string_view stem;
        ValueType type;
        if (!ParseFileName(e->d_name, stem, type)) continue;
        struct stat st {};
        if (::stat((savesFolder + "/" + e->d_name).c_str(), &st) != 0) continue;
        byStem[std::string(stem)].emplace_back(e->d_name, st.st_mtim);
    }
    ::closedir(dir);
    bool removed = false;
    for (auto& [stem, files] : byStem) {
        if (files.size() < 2) continue;
        auto newer = [](const timespec& a, const timespec& b) {
            return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
        };
        size_t keep = 0;
        for (size_t i = 1; i < files.size(); ++i)
            if (newer(files[i].second, files[keep].second)) keep = i;
        for (size_t i = 0; i < files.size(); ++i)
            if (i != keep && ::unlink((savesFolder + "/" + files[i].first).c_str()) == 0) removed = true;
    }
    if (removed) SyncFolder(savesFolder);
}

// ---- reads -----------------------------------------------------------------------------------
bool PlayerPrefs::ReadFile(const std::string& path, std::string& out) const {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) Log::Error("PlayerPrefs: cannot read " + path + ": " + std::strerror(errno));
        return false;
    }
    out.clear();
    char buf[16384];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Error("PlayerPrefs: cannot read " + path + ": " + std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    for (auto t : ALL_TYPES) {
        std::string path = PathFor(key, t);
        if (!path.empty() && Exists(path)) return true;
    }
    return false;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    std::string path = CheckedPath(key, ValueType::String), text;
    if (path.empty() || !ReadFile(path, text)) return std::string(defaultValue);
    return text;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    std::string path = CheckedPath(key, ValueType::Int), text;
    if (path.empty() || !ReadFile(path, text)) return defaultValue;
    text = Trim(std::move(text));
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        Log::Error("PlayerPrefs: " + path + ": not an integer");
        return defaultValue;
    }
    return value;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    std::string path = CheckedPath(key, ValueType::Float), text;
    if (path.empty() || !ReadFile(path, text)) return defaultValue;
    text = Trim(std::move(text));
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        Log::Error("PlayerPrefs: " + path + ": not a number");
        return defaultValue;
    }
    return value;
}

// ---- writes and deletes ----------------------------------------------------------------------
bool PlayerPrefs::Fail(const std::string& what) {
    Log::Error("PlayerPrefs: " + what);
    failedSinceSave = true;
    return false;
}

bool PlayerPrefs::EnsureFolder() {
    std::error_code ec;
    std::filesystem::create_directories(savesFolder, ec);
    if (ec) return Fail("cannot create " + savesFolder + ": " + ec.message());
    return true;
}

bool PlayerPrefs::Write(std::string_view key, ValueType type, std::string_view text) {
    std::string path = CheckedPath(key, type);
    if (path.empty()) {
        failedSinceSave = true;
        return false;
    }
    if (!EnsureFolder()) return false;
    std::string error;
    if (!AtomicFileDetail::Write(path, text, &error, crashBeforeRename)) return Fail("cannot write " + error);
    // The new value is in place; only now may the file of a previous type go.
    bool removed = false;
    for (auto t : ALL_TYPES) {
        if (t == type) continue;
        std::string other = PathFor(key, t);
        if (::unlink(other.c_str()) == 0)
            removed = true;
        else if (errno != ENOENT)
            return Fail("cannot remove " + other + ": " + std::strerror(errno));
    }
    if (removed && !SyncFolder(savesFolder, &error)) return Fail("cannot flush " + error);
    return true;
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) { return Write(key, ValueType::String, value); }

bool PlayerPrefs::SetInt(std::string_view key, int value) { return Write(key, ValueType::Int, std::to_string(value)); }

bool PlayerPrefs::SetFloat(std::string_view key, float value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return Write(key, ValueType::Float, std::string_view(buf, static_cast<size_t>(end - buf)));
}

bool PlayerPrefs::DeleteKey(std::string_view key) {
    if (CheckedPath(key, ValueType::String).empty()) return false;
    bool removed = false;
    for (auto t : ALL_TYPES) {
        std::string path = PathFor(key, t);
        if (::unlink(path.c_str()) == 0)
            removed = true;
        else if (errno != ENOENT && errno != ENOTDIR)
            return Fail("cannot remove " + path + ": " + std::strerror(errno));
    }
    std::string error;
    if (removed && !SyncFolder(savesFolder, &error)) return Fail("cannot flush " + error);
    return true;
}

bool PlayerPrefs::DeleteAll() {
    DIR* dir = ::opendir(savesFolder.c_str());
    if (!dir) {
        if (errno == ENOENT) return true;
        return Fail("cannot list " + savesFolder + ": " + std::strerror(errno));
    }
    std::vector<std::string> ours;
    while (dirent* e = ::readdir(dir)) {
        std::string_view stem;
        ValueType type;
        if (ParseFileName(e->d_name, stem, type)) ours.emplace_back(e->d_name);
    }
    ::closedir(dir);
    bool ok = true;
    for (auto& name : ours) {
        std::string path = savesFolder + "/" + name;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) ok = Fail("cannot remove " + path + ": " + std::strerror(errno));
    }
    std::string error;
    if (!ours.empty() && !SyncFolder(savesFolder, &error)) ok = Fail("cannot flush " + error);
    return ok;
}

bool PlayerPrefs::Save() {
    bool ok = !failedSinceSave;
    failedSinceSave = false;
    return ok;
}

} // namespace Engine
