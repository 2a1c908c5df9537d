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
// Durability. Every Set and Delete reaches the disk before it returns (crash-safe replacement,
// see AtomicFile.h), so the files always equal the last completed change; Save is only the
// point where a caller learns whether every change since the previous Save succeeded.
// Opening a store removes the leftovers of writes a crash interrupted.
//
// Errors are one log line with the path and the OS error, and the call returns false (or the
// default for a Get). Main thread only.
#pragma once

#include "platform/core/World.h"

#include <string>
#include <string_view>

namespace Engine {

class PlayerPrefs final : public WorldModule {
public:
    enum class ValueType { String, Int, Float };

    // The store of world.application.persistentDataPath (so world.Module<PlayerPrefs>() works).
    explicit PlayerPrefs(World& world);
    explicit PlayerPrefs(std::string dataFolder);

    const std::string& folder() const { return savesFolder; } // <data>/Saves

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    bool SetString(std::string_view key, std::string_view value);
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);

    // A missing key is no error and touches nothing on disk.
    bool DeleteKey(std::string_view key);
    // Removes every stored key of this folder (files of other names are left alone).
    bool DeleteAll();
    // True when every change since the previous Save reached the disk; clears that record.
    bool Save();

    // File-name stem of a key: ASCII letters, digits, '_', '-' and '.' (not as the first
    // character) stay as they are; every other byte, '%' included, becomes "%XX" (upper-case
    // hex). So "GameSaveData" stays "GameSaveData" and "../x" becomes "%2E.%2Fx": no key can
    // name a path outside the folder, a hidden file or a temporary file. Empty when the key
    // cannot be stored (empty, or too long for a file name).
    static std::string EncodeKey(std::string_view key);
    // Path of a key's file for a type; empty when the key cannot be stored.
    std::string PathFor(std::string_view key, ValueType type) const;

    // Test hook: writes stop after the temporary file is flushed, as if the process died
    // before the rename, and report failure.
    void SimulateCrashBeforeRename(bool on) { crashBeforeRename = on; }

private:
    bool Write(std::string_view key, ValueType type, std::string_view text);
    bool ReadFile(const std::string& path, std::string& out) const;
    std::string CheckedPath(std::string_view key, ValueType type) const; // logs a bad key
    bool EnsureFolder();
    bool Fail(const std::string& what);
    void CleanUp();

    std::string savesFolder;
    bool crashBeforeRename = false;
    bool failedSinceSave = false;
};

} // namespace Engine
