#include "app/DataManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/prefs/PlayerPrefs.h"

#include <cstdio>

namespace Framework {
namespace {

Engine::PlayerPrefs* store = nullptr;
Engine::IWallClock* wallClock = nullptr;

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
    // The store's writer thread makes it durable; the caller's frame does not wait for the disk.
    store->SetStringOwned(key, std::move(text));
}

void DataManager::DeleteRawData(const std::string& key) {
    if (!HaveStore("delete a record") || !store->HasKey(key)) return;
    store->DeleteKey(key);
}

std::string DataManager::EDITOR_SAVE_PATH() { return store ? store->folder() : std::string("Saves"); }

std::string DataManager::GetEditorSavePath(const std::string& key) { return EDITOR_SAVE_PATH() + "/" + key + ".json"; }

std::string DataManager::KeepAside(const std::string& key, const std::string& text) {
    std::string base = key + ".corrupt-" + Stamp();
    std::string aside = base;
    for (int n = 2; store->HasKey(aside); ++n)
        aside = base + "-" + std::to_string(n);
    if (!store->SetString(aside, text)) return {};
    store->Save();
    return aside;
}

void DataManager::LoadInto(const std::string& key, const Engine::Json::FieldsFunction& fields) {
    if (!HaveStore("read a record")) return;
    std::string text = store->GetString(key);
    if (text.empty()) return;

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
