// The engine's key-value preference store: strings, ints and floats by key, kept on disk in
// <data folder>/Saves with one file per key.
//
// Files. A key's file name is its encoded key (EncodeKey) plus an extension for its type:
//   "<key>.json"   a string, the file's exact text (a save record is its indented JSON, readable
//                  by people and tools as it stands);
//   "<key>.int"    an int in decimal;
//   "<key>.float"  a float in its shortest round-trip decimal form.
// A key holds one type at a time: setting it with another type removes the other file, and a
// Get of another type gives the default.
//
// Durability. Set and Delete change the store at once for every reader in this process and
// hand the file operation to the store's writer thread (SaveWriter.h): the main thread never
// waits for the disk. Writes keep their order, a burst of changes of one key costs one write,
// and each file is replaced crash-safely (see AtomicFile.h), so the files always hold a state
// the store went through, at most the last changes behind. durableChange() tells up to which
// change everything is on the disk; Save waits until everything is; the store's end waits too
// (a normal quit loses nothing). Opening a store removes the leftovers of interrupted writes.
//
// Errors. A bad key is one log line and the call returns false. A file that can't be written
// (a full disk, a read-only folder) keeps the change in memory and it is tried again; the
// first failure is one error line and `storageProblem`, repeats of the same failure are
// logged once a minute at most, and the recovery is one line and `storageRecovered` (raised
// on the main thread, from the frame or from the store's own calls). Reads that fail are
// logged with the path and the OS error. Main thread only.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/World.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

namespace Engine {

class SaveWriter;

class PlayerPrefs final : public WorldModule {
public:
    enum class ValueType { String, Int, Float };
    enum class ReadStatus { Value, Missing, Failed };

    // The store of world.application.persistentDataPath (so world.Module<PlayerPrefs>() works).
    explicit PlayerPrefs(World& world);
    explicit PlayerPrefs(std::string dataFolder);
    ~PlayerPrefs() override; // waits for every change to reach the disk

    const std::string& folder() const { return savesFolder; } // <data>/Saves

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    // GetString that tells a missing key from one that can't be read (`error` gets the path and
    // the OS error then).
    ReadStatus ReadString(std::string_view key, std::string& out, std::string* error = nullptr) const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    bool SetString(std::string_view key, std::string_view value);
    // SetString that takes the text over (no copy for the writer).
    bool SetStringOwned(std::string_view key, std::string&& value);
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);

    // A missing key is no error and touches nothing on disk.
    bool DeleteKey(std::string_view key);
    // Removes every stored key of this folder (files of other names are left alone).
    bool DeleteAll();
    // Removes every stored key that starts with the prefix (a non-empty one).
    bool DeleteKeysWithPrefix(std::string_view prefix);
    // Waits until every change so far is on the disk (or failed once more); true when it is and
    // no call was refused since the previous Save.
    bool Save();
    // Moves the stored file of a key aside under the name of `newKey` (a file that could not be
    // read keeps its bytes that way). False (logged) when it can't.
    bool RenameKey(std::string_view key, ValueType type, std::string_view newKey);

    // Numbers of changes: the last one made, and the last up to which all are on the disk.
    std::uint64_t lastChange() const;
    std::uint64_t durableChange() const;
    bool failing() const { return reportedProblem; } // the disk refuses the changes right now

    // Raised on the main thread: the first failure of the disk (with "<path>: <OS error>"), and
    // the first success after it.
    Event<const std::string&> storageProblem;
    Event<> storageRecovered;

    // File-name stem of a key: ASCII letters, digits, '_', '-' and '.' (not as the first
    // character) stay as they are; every other byte, '%' included, becomes "%XX" (upper-case
    // hex). So "GameSaveData" stays "GameSaveData" and "../x" becomes "%2E.%2Fx": no key can
    // name a path outside the folder, a hidden file or a temporary file. Empty when the key
    // cannot be stored (empty, or too long for a file name).
    static std::string EncodeKey(std::string_view key);
    // Path of a key's file for a type; empty when the key cannot be stored.
    std::string PathFor(std::string_view key, ValueType type) const;

    // Test hook: writes stop after the temporary file is flushed, as if the process died
    // before the rename, and count as failures.
    void SimulateCrashBeforeRename(bool on);

    void OnPhase(FramePhase phase) override;

private:
    bool Write(std::string_view key, ValueType type, std::string&& text);
    bool ReadFile(const std::string& path, std::string& out, std::string* error) const;
    std::string CheckedPath(std::string_view key, ValueType type) const; // logs a bad key
    bool Known(const std::string& path) const; // stored or queued
    bool DeleteStems(std::string_view stemPrefix); // every stored key whose file stem starts so
    void CleanUp();
    SaveWriter& Writer();
    // Turns the writer's outcome into log lines and events (main thread).
    void Report();

    std::string savesFolder;
    std::unique_ptr<SaveWriter> writer;
    std::unordered_set<std::string> files; // paths of our files, on the disk or queued
    bool refusedSinceSave = false;
    bool reportedProblem = false;
    std::string reportedError;
    std::uint64_t reportedFailures = 0;
    std::chrono::steady_clock::time_point lastReport{};
};

} // namespace Engine
