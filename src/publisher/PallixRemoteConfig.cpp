// PallixRemoteConfig — sections: applying a document · the local step · the request · reset.
#include "publisher/PallixRemoteConfig.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TextCompare.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/web/WebRequest.h"
#include "platform/web/WebRequestHost.h"
#include "publisher/PallixConfig.h"
#include "publisher/PallixLocalization.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixSettings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace PallixSpace {
namespace {
using Engine::EqualsIgnoreCase;

// Percent-encodes everything but the unreserved characters, so identity values can't change
// the shape of the address.
std::string Encode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned on purpose: a byte from 0x80 up could be negative as a plain char, and c >> 4 would
    // then index outside hex.
    for (unsigned char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first, then low: a space (0x20) becomes %20, and the UTF-8 bytes C3 A9
            // become %C3%A9.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Prefers the asset database's root and falls back to the application's content path. An empty
// result tells LoadLocalGameConfig that there is no place to look.
std::string BuiltInCopyPath(const Engine::World& world) {
    std::string root =
        Engine::AssetDatabase::Main() ? Engine::AssetDatabase::Main()->Root() : world.application.contentPath;
    return root.empty() ? std::string() : root + "/" + PallixRemoteConfig::BUILT_IN_COPY;
}
} // namespace

// ---- applying a document -------------------------------------------------------------------
bool PallixRemoteConfig::ApplyConfig(std::string_view text, bool remote, std::string* error) {
    // Syntax first: a text that is no JSON object changes nothing.
    if (!Engine::Json::FieldsFromText(
            text, [](Engine::FieldVisitor&) {}, error))
        return false;
    // Read into a fresh document, so a missing member gets its default and not the value of the
    // document applied before. From here on the text counts as accepted: a bad member gives a
    // warning, not a failure.
    PallixRemoteJSONConfig document;
    std::string memberError;
    if (!Engine::Json::FromText(text, document, &memberError))
        Engine::Log::Warning("Remote configuration: " + memberError + " (that member keeps its default)");

    // Each section is replaced whole, never merged. A section that the server leaves out therefore
    // returns to its defaults, even if the local copy had set it.
    remoteJsonConfig = document;
    PallixLocalization::Setup(document.localization);
    PallixManager::remoteConfig = document.game_config;
    gameSettings = document.game_settings;
    gameInternalSettings = document.internals;
    adsConfig = document.ad_config;
    adsInternalSettings = document.ad_internals;
    adsPlacmentSettings = document.ads_placements;
    debug = document.debug;
    // The document holds this as text: "true" or "TRUE" switch it on, while anything else, such as
    // "1", leaves it off.
    gdpr = EqualsIgnoreCase(document.gdpr, "true");
    // StartUpRoutine takes a non-empty version as the new appVersion, so a local copy must not set
    // it.
    if (remote) version = document.version;
    return true;
}

// ---- the local step ------------------------------------------------------------------------
std::string PallixRemoteConfig::SavedCopyKey(const std::string& gameId, const std::string& v) {
    // The version is part of the key, so after an update to a version with no saved copy the
    // built-in one is used. Game g1 at 1.4 gives GameConfig_g1_1.4.
    return "GameConfig_" + gameId + "_" + v;
}

// Tries the saved copy of the last accepted server answer, then the built-in file. If neither can
// be applied, the settings stay as they were.
void PallixRemoteConfig::LoadLocalGameConfig(Engine::World& world, const std::string& gameId, const std::string& v) {
    std::string key = SavedCopyKey(gameId, v);
    auto& prefs = world.Module<Engine::PlayerPrefs>();
    std::string text;
    if (prefs.HasKey(key)) {
        text = prefs.GetString(key);
        if (text.empty()) Engine::Log::Error("LoadLocalGameConfig exception: the saved copy " + key + " is empty");
    }
    std::string error;
    if (!text.empty()) {
        if (ApplyConfig(text, false, &error)) return;
        // A broken saved copy is ignored: the built-in copy stands in for it.
        Engine::Log::Error("LoadLocalGameConfig Resources exception: saved copy " + key + ":" + error);
    }

    std::string path = BuiltInCopyPath(world);
    std::error_code ec;
    // A missing built-in copy is no error and is not logged. Passing ec keeps exists from throwing
    // when the path can't be examined.
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Engine::Log::Error("LoadLocalGameConfig Resources exception: " + path + ": " + std::strerror(errno));
        return;
    }
    std::ostringstream builtIn;
    builtIn << in.rdbuf();
    if (!ApplyConfig(builtIn.str(), false, &error))
        Engine::Log::Error("LoadLocalGameConfig Resources exception: " + path + ":" + error);
}

void PallixRemoteConfig::EmbedConfig(Engine::World& world, std::string_view json, const std::string& gameId,
                                     const std::string& v) {
    // The same key that LoadLocalGameConfig reads, so the stored text is the first choice at the
    // next start of this version. If storing fails, the configuration already applied stays in
    // force.
    std::string key = SavedCopyKey(gameId, v);
    if (!world.Module<Engine::PlayerPrefs>().SetString(key, json))
        Engine::Log::Error("Save exception: the configuration could not be stored as " + key);
}

// ---- the request ---------------------------------------------------------------------------
std::string PallixRemoteConfig::RequestUrl(const std::string& gameId, const std::string& v) {
    const std::string& server = PallixSettings::Current().serverUrl;
    // An empty address tells RemoteConfigRoutine that there is nothing to ask.
    if (server.empty()) return "";
    int requestId = Engine::Random::Range(100000000, 900000000);
    // The server setting is joined unencoded and the path brings its own leading slash, so the
    // setting should not end in one. The device values are read now, which is why the identifier
    // must be known before.
    return server + "/mobile/configs/" + Encode(gameId) + "/" + Encode(v) + "?request_id=" + std::to_string(requestId) +
           "&device_idfa=" + Encode(PallixManager::deviceIDFA) + "&device_id=" + Encode(PallixManager::deviceId);
}

Engine::Routine PallixRemoteConfig::RemoteConfigRoutine(Engine::Ref<Engine::Component> host) {
    std::string gameId = PallixConfig::gameId;
    // Taken once, so that the copy loaded below and the copy stored after the answer share one
    // key, even if the server's document names another version.
    std::string appVersion = PallixManager::appVersion;
    // Applied before the request, so a usable configuration is in place whatever becomes of the
    // answer.
    LoadLocalGameConfig(*host->world(), gameId, appVersion);

    std::string url = RequestUrl(gameId, appVersion);
    if (url.empty()) {
        Engine::Log::Info("Remote configuration: no publisher server is set; the local configuration stays");
        // Needed on this early exit too: StartUpRoutine polls the flag without a limit and would
        // wait forever.
        initialized = true;
        co_return;
    }
    auto request = Engine::WebRequest::Get(url);
    request->SetRequestHeader("Authorization", "Bearer " + PallixManager::appToken);
    // The loop below has no limit of its own; this timeout is what bounds the wait for a silent
    // server.
    request->SetTimeout(requestTimeoutSeconds);
    // A plain loop: GCC 12 destroys a lambda's captures twice when the lambda is a temporary of
    // a co_await expression.
    if (host->world()->Module<Engine::WebRequestHost>().Send(request))
        while (!request->isDone())
            co_await Engine::NextFrame{};

    // The loop ends only with a finished request, so an unfinished one here means that Send
    // refused it.
    if (!request->isDone()) {
        // Not sent: treated like a network error.
    } else if (request->IsNetworkError()) {
        Engine::Log::Error("Error: " + request->error());
    } else if (request->responseCode() == 200) {
        std::string error;
        // Stored only once it has been applied, so an answer that is no JSON object can't replace
        // the last good saved copy.
        if (ApplyConfig(request->text(), true, &error))
            EmbedConfig(*host->world(), request->text(), gameId, appVersion);
        else
            Engine::Log::Error("Remote configuration: the answer is no configuration (" + error +
                               "); the local configuration stays");
    } else {
        Engine::Log::Warning("Remote configuration: the server answered " + std::to_string(request->responseCode()) +
                             "; the local configuration stays");
    }
    // Set after success and failure alike, and only after the new settings are in place, because
    // StartUpRoutine reads them as soon as it sees the flag.
    initialized = true;
}

// ---- reset ---------------------------------------------------------------------------------
void PallixRemoteConfig::Reset() {
    // Returns this class's own fields to their defaults; what ApplyConfig handed to PallixManager
    // and PallixLocalization is not touched. Clearing initialized makes the next start-up wait for
    // a configuration again.
    remoteJsonConfig = {};
    gameSettings = {};
    gameInternalSettings = {};
    adsConfig = {};
    adsInternalSettings = {};
    adsPlacmentSettings.clear();
    version.clear();
    debug = false;
    gdpr = false;
    initialized = false;
}

} // namespace PallixSpace
