// Sections: key encoding · open and clean-up · reads · writes and deletes · reporting
#include "platform/prefs/PlayerPrefs.h"

#include "platform/core/Log.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/SaveWriter.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {

// Room is left for the extension and the temporary-file prefix and suffix within the usual
// 255-byte file-name limit.
constexpr size_t MAX_STEM = 200;

// Lookups, deletes and file-name parsing all walk this list, so a new type must be added here as
// well as in Extension, or its files go unnoticed.
constexpr PlayerPrefs::ValueType ALL_TYPES[] = {PlayerPrefs::ValueType::String, PlayerPrefs::ValueType::Int,
                                                PlayerPrefs::ValueType::Float};

// No extension may be the ending of another, because ParseFileName settles on the first one that
// matches.
const char* Extension(PlayerPrefs::ValueType t) {
    switch (t) {
    case PlayerPrefs::ValueType::String: return ".json";
    case PlayerPrefs::ValueType::Int: return ".int";
    case PlayerPrefs::ValueType::Float: return ".float";
    }
    return "";
}

// A dot is escaped when it comes first, so no key can produce a hidden file or one named like a
// temporary file: the key ".tmp.x" becomes "%2Etmp.x".
bool Plain(unsigned char c, bool first) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') return true;
    return c == '.' && !first;
}

// Lower-case digits are refused because EncodeKey writes only upper-case ones.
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
    // Encoding again catches names that decode well but were not made here: "%41" decodes to "A",
    // which encodes as "A" and not "%41".
    return PlayerPrefs::EncodeKey(decoded) == stem;
}

// Splits "<stem><extension>" of one of our files; false for any other name.
bool ParseFileName(std::string_view name, std::string_view& stem, PlayerPrefs::ValueType& type) {
    for (auto t : ALL_TYPES) {
        std::string_view ext = Extension(t);
        // The name must be longer than the extension, so a file called just ".int" has no stem and
        // is not ours.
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
        // Without the unsigned type, bytes above 127 could be negative and index outside HEX.
        auto c = static_cast<unsigned char>(key[i]);
        if (Plain(c, i == 0)) {
            out += static_cast<char>(c);
        } else {
            // A space becomes "%20", so "a b" is stored as "a%20b"; the percent sign is escaped
            // too, which keeps different keys from sharing a stem.
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    // The limit counts encoded bytes: 66 spaces make 198 and fit, 67 make 201 and don't. Callers
    // take the empty result to mean that the key can't be stored.
    if (out.empty() || out.size() > MAX_STEM) return {};
    return out;
}

// Stays silent on an unusable key, for callers that only look; CheckedPath is the variant that
// logs.
std::string PlayerPrefs::PathFor(std::string_view key, ValueType type) const {
    std::string stem = EncodeKey(key);
    if (stem.empty()) return {};
    return savesFolder + "/" + stem + Extension(type);
}

std::string PlayerPrefs::CheckedPath(std::string_view key, ValueType type) const {
    std::string path = PathFor(key, type);
    // EncodeKey returns the same empty stem for an empty key and for one that is too long, so the
    // key itself decides the message.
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
    // Runs before a writer exists, so removing files here can't collide with queued writes.
    CleanUp();
}

PlayerPrefs::~PlayerPrefs() {
    if (!writer) return;
    // Taken before Close, which may clear the trouble; without it the recovery message below could
    // not tell a late success from an ordinary end.
    SaveWriter::Status before = writer->status();
    if (std::size_t lost = writer->Close(); lost > 0)
        Log::Error("PlayerPrefs: " + std::to_string(lost) + (lost == 1 ? " change" : " changes") +
                   " could not be saved before the end: " + writer->status().error);
    else if (before.failing)
        Log::Info("PlayerPrefs: the changes kept in memory reached the disk at the end");
}

// Created on the first change, so an object that is only read never has one. That is why the
// reading methods test the pointer first.
SaveWriter& PlayerPrefs::Writer() {
    if (!writer) writer = std::make_unique<SaveWriter>(savesFolder);
    return *writer;
}

// Leftover temporary files are writes that never happened. A key with two type files is a
// type change interrupted between writing the new file and removing the old one: the newer
// file is the change that completed.
void PlayerPrefs::CleanUp() {
    // The folder is flushed only when something was removed.
    if (RemoveInterruptedWrites(savesFolder) > 0) SyncFolder(savesFolder);
    DIR* dir = ::opendir(savesFolder.c_str());
    if (!dir) return;
    // Grouping by stem brings together the files that one key has under different extensions.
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
    for (auto& [stem, found] : byStem) {
        // From here on, files lists the paths that exist or are queued for writing; Write consults
        // it to find a key's older types.
        for (auto& file : found)
            files.insert(savesFolder + "/" + file.first);
        if (found.size() < 2) continue;
        // Whole seconds decide first and nanoseconds break the tie: a ".json" at 10 s 5 ns loses
        // to an ".int" at 10 s 9 ns. With equal times the file listed first is kept.
        auto newer = [](const timespec& a, const timespec& b) {
            return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
        };
        size_t keep = 0;
        for (size_t i = 1; i < found.size(); ++i)
            if (newer(found[i].second, found[keep].second)) keep = i;
        for (size_t i = 0; i < found.size(); ++i) {
            if (i == keep) continue;
            std::string path = savesFolder + "/" + found[i].first;
            // A file that can't be removed stays in files, so a later write of another type still
            // names it for removal.
            if (::unlink(path.c_str()) == 0) {
                removed = true;
                files.erase(path);
            }
        }
    }
    if (removed) SyncFolder(savesFolder);
}

// ---- reads -----------------------------------------------------------------------------------
bool PlayerPrefs::ReadFile(const std::string& path, std::string& out, std::string* error) const {
    // What is queued comes before the disk, so a value just set or deleted reads back correctly
    // although its file has not changed yet.
    std::string queued;
    switch (writer ? writer->Peek(path, &queued) : SaveWriter::Queued::Nothing) {
    case SaveWriter::Queued::Contents: out = std::move(queued); return true;
    // Leaves error untouched, so a queued delete looks the same to the caller as a file that isn't
    // there.
    case SaveWriter::Queued::Removed: return false;
    case SaveWriter::Queued::Nothing: break;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or folder is the ordinary case of a key never saved, so it is neither
        // logged nor put into error.
        if (errno != ENOENT && errno != ENOTDIR) {
            std::string why = "cannot read " + path + ": " + std::strerror(errno);
            Log::Error("PlayerPrefs: " + why);
            if (error) *error = why;
        }
        return false;
    }
    out.clear();
    char buf[16384];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data arrived; it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            std::string why = "cannot read " + path + ": " + std::strerror(errno);
            Log::Error("PlayerPrefs: " + why);
            if (error) *error = why;
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// Follows the same order as ReadFile, queue first and then disk, but without fetching the
// contents.
bool PlayerPrefs::Known(const std::string& path) const {
    switch (writer ? writer->Peek(path, nullptr) : SaveWriter::Queued::Nothing) {
    case SaveWriter::Queued::Contents: return true;
    case SaveWriter::Queued::Removed: return false;
    case SaveWriter::Queued::Nothing: break;
    }
    return Exists(path);
}

// True for a value of whatever type, so a key that holds a float still counts although GetInt
// would return its default.
bool PlayerPrefs::HasKey(std::string_view key) const {
    for (auto t : ALL_TYPES) {
        std::string path = PathFor(key, t);
        if (!path.empty() && Known(path)) return true;
    }
    return false;
}

PlayerPrefs::ReadStatus PlayerPrefs::ReadString(std::string_view key, std::string& out, std::string* error) const {
    out.clear();
    std::string path = CheckedPath(key, ValueType::String);
    if (path.empty()) {
        if (error) *error = "the key can't be stored";
        return ReadStatus::Failed;
    }
    std::string why;
    if (ReadFile(path, out, &why)) return ReadStatus::Value;
    // ReadFile fills why only for a real error, so an empty one after a failure means that there
    // is no value.
    if (why.empty()) return ReadStatus::Missing;
    if (error) *error = why;
    return ReadStatus::Failed;
}

// A failed read also gives the default; ReadString is the one that tells it apart from a missing
// key.
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    std::string text;
    if (ReadString(key, text) != ReadStatus::Value) return std::string(defaultValue);
    return text;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    std::string path = CheckedPath(key, ValueType::Int), text;
    if (path.empty() || !ReadFile(path, text, nullptr)) return defaultValue;
    text = Trim(std::move(text));
    int value = 0;
    // from_chars skips no leading blanks, hence the trim before it. " 42\n" gives 42, while
    // "12abc" stops at the letter and is refused by the end check, and a number too large for an
    // int is refused through ec.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        Log::Error("PlayerPrefs: " + path + ": not an integer");
        return defaultValue;
    }
    return value;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    std::string path = CheckedPath(key, ValueType::Float), text;
    if (path.empty() || !ReadFile(path, text, nullptr)) return defaultValue;
    text = Trim(std::move(text));
    float value = 0;
    // from_chars ignores the locale, so the decimal point is read the same on every system,
    // matching the to_chars in SetFloat.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        Log::Error("PlayerPrefs: " + path + ": not a number");
        return defaultValue;
    }
    return value;
}

// ---- writes and deletes ----------------------------------------------------------------------
bool PlayerPrefs::Write(std::string_view key, ValueType type, std::string&& text) {
    std::string path = CheckedPath(key, type);
    if (path.empty()) {
        // Remembered so that the next Save returns false even when the writer itself has no
        // trouble.
        refusedSinceSave = true;
        return false;
    }
    // Files of the key's other types go once the new one is in place; only those known to
    // exist are named, so a save costs no removal of files that are not there.
    std::vector<std::string> others;
    for (auto t : ALL_TYPES) {
        if (t == type) continue;
        std::string other = PathFor(key, t);
        // The erase is both test and update: it succeeds only for a path in files, which then
        // leaves the set because its removal is handed to the writer. Storing an int under a key
        // that held a string queues the ".int" file and names the ".json" one here.
        if (files.erase(other) > 0) others.push_back(std::move(other));
    }
    files.insert(path);
    Writer().Write(path, std::move(text), std::move(others));
    Report();
    return true;
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    // Copies the value; SetStringOwned moves it instead, which spares the copy of a large text.
    return Write(key, ValueType::String, std::string(value));
}

bool PlayerPrefs::SetStringOwned(std::string_view key, std::string&& value) {
    return Write(key, ValueType::String, std::move(value));
}

bool PlayerPrefs::SetInt(std::string_view key, int value) { return Write(key, ValueType::Int, std::to_string(value)); }

bool PlayerPrefs::SetFloat(std::string_view key, float value) {
    // to_chars writes the shortest text that reads back as the same float, such as "0.1" for 0.1f,
    // and no float comes near 64 characters.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return Write(key, ValueType::Float, std::string(buf, static_cast<size_t>(end - buf)));
}

bool PlayerPrefs::DeleteKey(std::string_view key) {
    // The type makes no difference to this check, since the stem is the same for all of them; it
    // only refuses a key that can't be stored.
    if (CheckedPath(key, ValueType::String).empty()) return false;
    for (auto t : ALL_TYPES) {
        std::string path = PathFor(key, t);
        // Skips types with no file and those already queued for removal. Deleting a key that does
        // not exist therefore queues nothing and still returns true.
        if (!Known(path)) continue;
        files.erase(path);
        Writer().Remove(path);
    }
    Report();
    return true;
}

// An empty prefix matches each stem, so this takes the same path as a delete by prefix.
bool PlayerPrefs::DeleteAll() { return DeleteStems({}); }

bool PlayerPrefs::DeleteKeysWithPrefix(std::string_view prefix) {
    // Keys are encoded a character at a time, so an encoded key starts with its encoded prefix.
    std::string stemPrefix = EncodeKey(prefix);
    // An empty prefix also encodes to nothing and is refused here, so it can't turn into DeleteAll
    // by accident.
    if (stemPrefix.empty()) {
        Log::Error("PlayerPrefs: cannot delete keys by the prefix \"" + std::string(prefix) + "\"");
        return false;
    }
    return DeleteStems(stemPrefix);
}

bool PlayerPrefs::DeleteStems(std::string_view stemPrefix) {
    const std::string folderPrefix = savesFolder + "/";
    auto matches = [&](std::string_view stem) { return stem.substr(0, stemPrefix.size()) == stemPrefix; };
    // Joins two sources: files knows values that are queued but not on disk yet, and the listing
    // finds files that appeared after the start. Collecting them first also lets the last loop
    // erase from files without disturbing a walk over it.
    std::unordered_set<std::string> ours;
    for (const std::string& path : files) {
        // Cutting by length is valid because the paths put into files are all built as
        // savesFolder, a slash and a name.
        std::string_view name = std::string_view(path).substr(folderPrefix.size());
        std::string_view stem;
        ValueType type;
        if (ParseFileName(name, stem, type) && matches(stem)) ours.insert(path);
    }
    if (DIR* dir = ::opendir(savesFolder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string_view stem;
            ValueType type;
            if (ParseFileName(e->d_name, stem, type) && matches(stem)) ours.insert(folderPrefix + e->d_name);
        }
        ::closedir(dir);
    } else if (errno != ENOENT) {
        // A missing folder just means nothing is stored yet. Other errors end the call before a
        // single removal is queued, so a failed listing deletes nothing.
        Log::Error("PlayerPrefs: cannot list " + savesFolder + ": " + std::strerror(errno));
        refusedSinceSave = true;
        return false;
    }
    for (const std::string& path : ours) {
        // A path whose removal is already queued needs no second one, but it still has to leave
        // files.
        if (Known(path)) Writer().Remove(path);
        files.erase(path);
    }
    Report();
    return true;
}

bool PlayerPrefs::Save() {
    // Without a writer nothing has been queued, so there is nothing to wait for.
    bool ok = writer ? writer->Flush() : true;
    Report();
    // A refused change makes one Save fail and is then forgotten: after a key that was too long,
    // the first Save returns false, and the next can return true again.
    ok = ok && !refusedSinceSave;
    refusedSinceSave = false;
    return ok;
}

bool PlayerPrefs::RenameKey(std::string_view key, ValueType type, std::string_view newKey) {
    std::string from = CheckedPath(key, type), to = CheckedPath(newKey, type);
    if (from.empty() || to.empty()) return false;
    // Rare (a file kept aside at start-up): the queue goes first, so the order holds.
    if (writer) writer->Flush();
    std::string error;
    // rename replaces a file that already exists under the new key, so an older value of this type
    // there is lost. Files of the new key's other types are not touched.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Log::Error("PlayerPrefs: cannot move " + from + " to " + to + ": " + std::strerror(errno));
        return false;
    }
    files.erase(from);
    files.insert(to);
    // The move has already happened at this point, so a failed flush is logged but the result
    // stays true.
    if (!SyncFolder(savesFolder, &error)) Log::Error("PlayerPrefs: cannot flush " + error);
    return true;
}

// Both counters are 0 until the first change creates the writer, so they also compare as equal
// before that.
std::uint64_t PlayerPrefs::lastChange() const { return writer ? writer->lastChange() : 0; }
std::uint64_t PlayerPrefs::durableChange() const { return writer ? writer->durableChange() : 0; }

// Creates the writer if needed, so the setting is in place before the first write.
void PlayerPrefs::SimulateCrashBeforeRename(bool on) { Writer().SetStopBeforeRename(on); }

// ---- reporting -------------------------------------------------------------------------------
void PlayerPrefs::OnPhase(FramePhase phase) {
    // Looks at the writer's status at the end of each frame, so a change in it is noticed even
    // when no method here is called.
    if (phase == FramePhase::FrameDone && writer) Report();
}

// One line when the disk starts refusing, again only when the reason changes or a minute
// has passed, one when it accepts again: a save per pickup must not mean a line per pickup.
void PlayerPrefs::Report() {
    if (!writer) return;
    SaveWriter::Status s = writer->status();
    // The steady clock does not jump when the system time is changed, so the one-minute spacing
    // holds.
    auto now = std::chrono::steady_clock::now();
    if (s.failing) {
        // Only the first failure of a series raises storageProblem; later ones go to the log
        // alone.
        if (!reportedProblem) {
            reportedProblem = true;
            reportedError = s.error;
            reportedFailures = s.failures;
            lastReport = now;
            Log::Error("PlayerPrefs: " + s.error + "; the changes are kept in memory and written once it works again");
            storageProblem.Raise(s.error);
        } else if (s.error != reportedError || (now - lastReport >= std::chrono::minutes(1) &&
                                                s.failures > reportedFailures)) {
            Log::Error("PlayerPrefs: still failing (" + std::to_string(s.failures - reportedFailures) +
                       " more attempts): " + s.error);
            reportedError = s.error;
            reportedFailures = s.failures;
            lastReport = now;
        }
    } else if (reportedProblem && s.writes > 0) {
        // Cleared so that the next failure counts as a new series and raises storageProblem again.
        reportedProblem = false;
        Log::Info("PlayerPrefs: the changes kept in memory reached the disk; saving works again");
        storageRecovered.Raise();
    }
}

} // namespace Engine
