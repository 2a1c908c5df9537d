// PallixManager — sections: bridge access · Init · lifecycle, focus and pause · settings file ·
// localisation and configuration · reset. Events are in PallixManagerEvents.cpp, the start-up,
// ping and attribution routines in PallixManagerRoutines.cpp.
#include "publisher/PallixManager.h"

#include "platform/content/Json.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/core/World.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/content/Guid.h"
#include "platform/sdk/PallixJava.h"
#include "platform/sdk/PallixJavaPush.h"
#include "publisher/PallixConfig.h"
#include "publisher/PallixDebug.h"
#include "publisher/PallixLocalization.h"
#include "publisher/PallixOfflineManager.h"
#include "publisher/PallixRemoteConfig.h"
#include "publisher/PallixSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace PallixSpace {

// ---- bridge access -------------------------------------------------------------------------
Engine::PallixJava* PallixManager::PallixJava() {
    Engine::World* w = instance ? instance->world() : nullptr;
    return w ? &Engine::PallixJava::Of(*w) : nullptr;
}

Engine::PallixJavaPush* PallixManager::PallixJavaPush() {
    Engine::World* w = instance ? instance->world() : nullptr;
    return w ? &Engine::PallixJavaPush::Of(*w) : nullptr;
}

// ---- Init ----------------------------------------------------------------------------------
void PallixManager::Init(Engine::World& world) {
    // A second run would create another "[Pallix]" object and reload the settings over the current
    // ones. ResetState clears the flag.
    if (initStarted) return;
    stopwatchStart = world.RealtimeClock().Seconds();
    initStarted = true;

    const std::string& data = world.application.persistentDataPath;
    // The file name starts with a slash, so plain joining works; an empty folder gives
    // "./PallixSettings.json".
    pallixSavePath = (data.empty() ? std::string(".") : data) + SETTINGS_FILE_NAME;

    Engine::GameObject* go = world.CreateGameObject("[Pallix]");
    world.scenes.DontDestroyOnLoad(go);
    // Must be set before LoadSettings: AsidePath takes its time stamp from UnixNow, which reads
    // the clock through this instance and gives 0 without it.
    instance = go->AddComponent<PallixManager>();

    // LoadSettings leaves the record untouched when there is no usable file, so the defaults have
    // to be in place first.
    pallixSavedSettings = PallixSavedSettings{};
    LoadSettings();
    source = pallixSavedSettings.source;
    campaign = pallixSavedSettings.campaign;
    creative = pallixSavedSettings.creative;
    tracker = pallixSavedSettings.tracker;
    externalDeviceId = pallixSavedSettings.externalDeviceId;
    sourceAppId = pallixSavedSettings.sourceAppId;
    noAds = pallixSavedSettings.noads;

    appVersion = PallixSettings::EffectiveVersion(world.application.version);
    device = world.device.deviceModel;
    // An id already in the settings file wins over the device's own. A new one is saved at once,
    // so that later runs find the same id.
    if (pallixSavedSettings.deviceId.empty()) {
        // Desktop machines have no device identifier of their own: a random one stands in.
        pallixSavedSettings.deviceId =
            world.device.deviceUniqueIdentifier.empty() ? Engine::NewGuid() : world.device.deviceUniqueIdentifier;
        SaveSettings();
    }
    deviceId = pallixSavedSettings.deviceId;
    deviceOS = world.device.operatingSystem;

    Engine::PallixJavaPush::Of(world).SetupNotifications();
    // Comes last, so the routine finds the settings, identity and version already filled in.
    Engine::StartRoutine(*instance, instance->StartUpRoutine());
}

// ---- lifecycle, focus and pause ------------------------------------------------------------
void PallixManager::OnEnable() { PallixDebug::Subscribe(); }

// Both the log subscription and the offline task end with the object's enabled time.
void PallixManager::OnDisable() {
    PallixDebug::Unsubscribe();
    PallixOfflineManager::CancelOfflineTask();
}

void PallixManager::Update() { ++framesCountFPS; }

// Wall-clock time rounded to the nearest second, or 0 when the layer has no world.
int PallixManager::UnixNow() {
    Engine::World* w = instance ? instance->world() : nullptr;
    if (!w) return 0;
    return static_cast<int>(std::lround(w->WallClock().UtcNow().ToUnixSeconds()));
}

void PallixManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        timePause = UnixNow();
        return;
    }
    // The first test skips a focus gain before any loss, when the difference would be the whole
    // Unix time. After a loss at 1000, a return at 1119 does nothing and one at 1120 counts as a
    // new session.
    if (timePause > 0 && UnixNow() - timePause >= RETURN_SESSION_SECONDS) ReturnAfterAbsence();
}

void PallixManager::OnApplicationPause(bool paused) {
    // Only the start of a pause is noted; the return is judged when the focus comes back.
    if (paused) timePause = UnixNow();
}

// A return after two minutes away is a new session for the publisher.
void PallixManager::ReturnAfterAbsence() {
    if (Engine::PallixJava* bridge = PallixJava()) bridge->Init(appToken, PallixConfig::gameId);
    SendEvent("app_start", "");
}

// ---- settings file -------------------------------------------------------------------------
std::string PallixManager::AsidePath(const char* why) {
    // Gives, for example, "PallixSettings.json.corrupt-1000", then the same with "-2", "-3" and so
    // on while the name is taken.
    std::string base = pallixSavePath + "." + why + "-" + std::to_string(UnixNow());
    std::string aside = base;
    std::error_code ec;
    // symlink_status looks at a link itself, so even a dangling link counts as taken. A free name
    // matters because rename would silently replace an existing file.
    for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found; ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

void PallixManager::LoadSettings() {
    settingsUntouchable = false;
    if (pallixSavePath.empty()) return;
    std::string text, error;
    Engine::TextFileStatus read = Engine::ReadTextFile(pallixSavePath, text, &error);
    // Normal on a first run, so nothing is logged and the defaults stay.
    if (read == Engine::TextFileStatus::Missing) return;
    const std::string prefix = "Pallix save file was invalid! " + pallixSavePath;
    if (read == Engine::TextFileStatus::Failed) {
        // The bytes may be fine (a permission, a passing I/O error): the file is moved, never replaced.
        std::string aside = AsidePath("unreadable");
        // Renaming needs rights on the folder rather than on the file's contents, so it can work
        // where reading failed.
        if (::rename(pallixSavePath.c_str(), aside.c_str()) == 0) {
            Engine::SyncFolder(std::filesystem::path(pallixSavePath).parent_path().string());
            Engine::Log::Error(prefix + ": " + error + "; it was moved aside as " + aside + " and a new one is started");
        } else {
            // SaveSettings checks this flag and skips the write, so the settings of this run stay
            // in memory only.
            settingsUntouchable = true;
            Engine::Log::Error(prefix + ": " + error + "; it could not be moved aside (" + std::strerror(errno) +
                               "), so it is left as it is and not written");
        }
        return;
    }
    // There is no text worth keeping aside, so the next save simply overwrites the file.
    if (text.empty()) {
        Engine::Log::Error(prefix + ": the file is empty; a new one is started");
        return;
    }
    // First the document alone: a syntax error means nothing of it can be used; then the
    // members, where a wrong one keeps its default and the good ones load.
    PallixSavedSettings loaded;
    // The visitor asks for no members, so this pass tests only whether the text parses.
    bool parses = Engine::Json::FieldsFromText(text, [](Engine::FieldVisitor&) {}, &error);
    if (parses && Engine::Json::FromText(text, loaded, &error)) {
        pallixSavedSettings = loaded;
        return;
    }
    // FromText can fail on one member after filling others, which is why it works on a separate
    // record. With a syntax error that record is ignored and the defaults stay.
    if (parses) pallixSavedSettings = loaded;
    std::string aside = AsidePath("corrupt"), why;
    // The copy is written from the text in memory; the file itself stays in place until the next
    // save replaces it.
    bool kept = Engine::WriteFileAtomically(aside, text, &why);
    Engine::Log::Error(prefix + ":" + error + (parses ? "; the other members are kept" : "; a new one is started") +
                       (kept ? "; the original text was kept as " + aside
                             : "; the original text could not be kept aside (" + why + ")"));
}

void PallixManager::SaveSettings() {
    // The path is empty before Init and after ResetState, so a save at those times does nothing.
    if (!pallixSavePath.empty() && !settingsUntouchable) WriteSavedSettings(pallixSavePath, pallixSavedSettings);
}

// ---- localisation and configuration --------------------------------------------------------
std::string PallixManager::GetLocalizedText(const std::string& key, const std::optional<std::string>& val1,
                                            const std::optional<std::string>& val2,
                                            const std::optional<std::string>& val3,
                                            const std::optional<std::string>& val4,
                                            const std::optional<std::string>& val5) {
    return PallixLocalization::GetLocalizedText(key, val1, val2, val3, val4, val5);
}

void PallixManager::OverrideLanguage(PallixLanguages language) { PallixLocalization::OverrideLanguage(language); }

bool PallixManager::IsDebuggable() { return PallixRemoteConfig::debug; }

// ---- reset ---------------------------------------------------------------------------------
void PallixManager::ResetState() {
    // The offline manager and the log listener are reset while the object still exists.
    PallixOfflineManager::Reset();
    PallixDebug::Reset();
    // The object goes before the fields are cleared, so whatever runs during its destruction
    // cannot leave values in the fresh state.
    if (instance) Engine::Object::DestroyImmediate(instance->gameObject());
    instance = nullptr;
    pallixSavedSettings = {};
    initialized = false;
    // Lets Init run again; without it the next call would return at once.
    initStarted = false;
    trackingPopupStatus.clear();
    FCMTokenFromIos.clear();
    stopwatchStart = stopwatchElapsed = 0.0;
    remoteConfig = {};
    framesCountFPS = 0;
    timePause = 0;
    appVersion.clear();
    device.clear();
    deviceId.clear();
    deviceIDFA.clear();
    deviceOS.clear();
    pallixSavePath.clear();
    _level_started = _stage_started = false;
    source.clear();
    campaign.clear();
    creative.clear();
    tracker.clear();
    externalDeviceId.clear();
    sourceAppId.clear();
    // Repeats the initial value from the header, so the two must be changed together.
    offlineWaitForSeconds = 10.0f;
    noAds = false;
    PallixRemoteConfig::Reset();
    PallixLocalization::Reset();
}

} // namespace PallixSpace
