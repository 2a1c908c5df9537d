#include "app/DataManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/PlayerPrefs.h"

#include <cstdio>
#include <unordered_set>

namespace Framework {
namespace {

Engine::PlayerPrefs* store = nullptr;
Engine::IWallClock* wallClock = nullptr;
// Keys whose stored file could neither be read nor moved aside: writing them would destroy
// the player's only copy, so this process leaves them alone.
std::unordered_set<std::string> untouchable;

bool HaveStore(const char* what) {
    if (store) return true;
    Engine::Log::Error(std::string("DataManager: no preference store is set; can't ") + what);
    return false;
}

std::string Stamp() {
    Engine::DateTime now;
    if (wallClock) {
        now = wallClock->Now();
    } else {
        Engine::SystemClock system;
        now = system.Now();
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    return text;
}

} // namespace

void DataManager::UseStore(Engine::PlayerPrefs* s, Engine::IWallClock* clock) {
    store = s;
    wallClock = clock;
    untouchable.clear();
}

Engine::PlayerPrefs* DataManager::Store() { return store; }

std::string DataManager::KeyOf(const std::type_info& type) {
    std::string name = Engine::TypeNameOf(type);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool DataManager::HasKey(const std::string& key) { return HaveStore("look up a record") && store->HasKey(key); }

void DataManager::WriteText(const std::string& key, std::string&& text) {
    if (!HaveStore("store a record")) return;
    if (untouchable.count(key)) return; // said once when it was found
    // The store's writer thread makes it durable; the caller's frame does not wait for the disk.
    store->SetStringOwned(key, std::move(text));
}

void DataManager::DeleteRawData(const std::string& key) {
    if (!HaveStore("delete a record") || untouchable.count(key) || !store->HasKey(key)) return;
    store->DeleteKey(key);
}

std::string DataManager::EDITOR_SAVE_PATH() { return store ? store->folder() : std::string("Saves"); }

std::string DataManager::GetEditorSavePath(const std::string& key) { return EDITOR_SAVE_PATH() + "/" + key + ".json"; }

std::string DataManager::AsideKey(const std::string& key, const char* why) {
    std::string base = key + "." + why + "-" + Stamp();
    std::string aside = base;
    for (int n = 2; store->HasKey(aside); ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

std::string DataManager::KeepAside(const std::string& key, const std::string& text) {
    std::string aside = AsideKey(key, "corrupt");
    if (!store->SetString(aside, text)) return {};
    store->Save();
    return aside;
}

void DataManager::LoadInto(const std::string& key, const Engine::Json::FieldsFunction& fields) {
    if (!HaveStore("read a record")) return;
    std::string text, readError;
    Engine::PlayerPrefs::ReadStatus read = store->ReadString(key, text, &readError);
    if (read == Engine::PlayerPrefs::ReadStatus::Missing) return;
    if (read == Engine::PlayerPrefs::ReadStatus::Failed) {
        // Its bytes may be fine (a permission, a passing I/O error): the file itself is moved
        // aside, never overwritten.
        std::string aside = AsideKey(key, "unreadable");
        if (store->RenameKey(key, Engine::PlayerPrefs::ValueType::String, aside)) {
            Engine::Log::Error("DataManager: the stored " + key + " can't be read (" + readError +
                               "); it was moved aside as " + aside + " and a fresh record is used");
        } else {
            untouchable.insert(key);
            Engine::Log::Error("DataManager: the stored " + key + " can't be read (" + readError +
                               ") nor moved aside; it is left as it is and this session's " + key +
                               " is not stored");
        }
        return;
    }
    if (text.empty()) {
        Engine::Log::Warning("DataManager: the stored " + key + " is empty (" +
                             store->PathFor(key, Engine::PlayerPrefs::ValueType::String) +
                             "); a fresh record is used");
        return;
    }

    // First the document alone (no fields visited): a syntax error or a non-object means
    // nothing of it can be used.
    std::string error;
    // Messages come as "line:column: what"; the file makes them "path:line:column: what".
    auto where = [&] { return store->PathFor(key, Engine::PlayerPrefs::ValueType::String) + ":" + error; };
    if (!Engine::Json::FieldsFromText(
            text, [](Engine::FieldVisitor&) {}, &error)) {
        std::string aside = KeepAside(key, text);
        Engine::Log::Error("DataManager: the stored " + key + " can't be read (" + where() + "); " +
                           (aside.empty() ? std::string("it could not be kept aside") : "it was kept as " + aside) +
                           " and a fresh record is used");
        return;
    }
    if (!Engine::Json::FieldsFromText(text, fields, &error)) {
        std::string aside = KeepAside(key, text);
        Engine::Log::Error("DataManager: the stored " + key + " has a member of the wrong type (" + where() +
                           "); that member starts from its default, the others are kept; the original text " +
                           (aside.empty() ? std::string("could not be kept aside") : "was kept as " + aside));
    }
}

} // namespace Framework
