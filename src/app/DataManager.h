// The save store: records as indented JSON in the engine's preference store, one key per record
// type (the type's simple name: "GameSaveData", "SettingsSaveData"), and one live instance per
// record type in a registry. Every store hands the whole record to the preference store, which
// makes it durable off the main thread (see PlayerPrefs.h).
//
// Unreadable stored text never costs the player the text: a record that is not JSON (or not an
// object) is kept under "<key>.corrupt-<yyyymmdd-hhmmss>" and a fresh record is used; a record
// with a member of the wrong type keeps its good members, and its original text is kept aside
// the same way. Both are logged with the key and the line:column of the problem. A stored file
// that can't be read at all is moved aside as "<key>.unreadable-<stamp>" (or, when even that
// fails, left untouched and not written by this process); an empty one is logged.
//
// All operations are static and work on the store set with UseStore (the application object
// sets the world's store); without one they log an error and do nothing.
#pragma once

#include "platform/content/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace Engine {
class IWallClock;
class PlayerPrefs;
} // namespace Engine

namespace Framework {

class DataManager {
public:
    using Registry = std::unordered_map<std::type_index, std::shared_ptr<void>>;

    // The store and the clock that dates kept-aside texts (null: the system's local time).
    static void UseStore(Engine::PlayerPrefs* store, Engine::IWallClock* clock = nullptr);
    static Engine::PlayerPrefs* Store();

    static void Init() {}

    template <class T> static bool HasData() { return HasKey(KeyOf(typeid(T))); }
    template <class T> static bool SaveExist() { return HasData<T>(); }

    // The stored record parsed into a new T; a new T when nothing is stored.
    template <class T> static std::shared_ptr<T> LoadRawData() {
        auto data = std::make_shared<T>();
        LoadInto(KeyOf(typeid(T)), [&data](Engine::FieldVisitor& f) { data->Fields(f); });
        return data;
    }
    // Registers `data` under its type and stores it.
    template <class T> static void RegisterData(std::shared_ptr<T> data) {
        if (!data) return;
        registry[std::type_index(typeid(T))] = data;
        SaveData(*data);
    }
    // The registered instance; else the stored one (or a new one), registered and stored now.
    template <class T> static std::shared_ptr<T> RetrieveOrCreateData() {
        if (auto it = registry.find(std::type_index(typeid(T))); it != registry.end())
            return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> data = LoadRawData<T>();
        RegisterData(data);
        return data;
    }
    // A new T with its defaults, stored at once over whatever was stored; the registry is untouched.
    template <class T> static std::shared_ptr<T> CreateData() {
        auto data = std::make_shared<T>();
        SaveData(*data);
        return data;
    }
    template <class T> static void SaveData(const T& data) { SaveRawData(data, typeid(data)); }
    template <class T> static void SaveRawData(const T& data, const std::type_info& type) {
        WriteText(KeyOf(type), Engine::Json::ToText(data, 2));
    }
    template <class T> static void DeleteData() { DeleteRawData(KeyOf(typeid(T))); }
    // Deletes when the key is stored; otherwise touches nothing.
    static void DeleteRawData(const std::string& key);

    // <data folder>/Saves/<key>.json: where the store keeps a key.
    static std::string GetEditorSavePath(const std::string& key);
    static std::string EDITOR_SAVE_PATH();

    static const Registry& dataRegistry() { return registry; }
    // Forgets the registered instances (a fresh process state, for tests and tools).
    static void ClearRegistry() { registry.clear(); }

    // The simple name of a record type ("Framework.GameSaveData" → "GameSaveData").
    static std::string KeyOf(const std::type_info& type);

private:
    static bool HasKey(const std::string& key);
    static void WriteText(const std::string& key, std::string&& text);
    static void LoadInto(const std::string& key, const Engine::Json::FieldsFunction& fields);
    static std::string KeepAside(const std::string& key, const std::string& text);
    static std::string AsideKey(const std::string& key, const char* why); // "<key>.<why>-<stamp>", unused

    static inline Registry registry;
};

} // namespace Framework
