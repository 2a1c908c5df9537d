// PallixManager — sections: bridge access · Init · lifecycle, focus and pause · settings file ·
// localisation and configuration · reset. Events are in PallixManagerEvents.cpp, the start-up,
// ping and attribution routines in PallixManagerRoutines.cpp.
#include "publisher/PallixManager.h"

#include "platform/content/Json.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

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
    if (initStarted) return;
    stopwatchStart = world.RealtimeClock().Seconds();
    initStarted = true;

    const std::string& data = world.application.persistentDataPath;
    pallixSavePath = (data.empty() ? std::string(".") : data) + SETTINGS_FILE_NAME;

    Engine::GameObject* go = world.CreateGameObject("[Pallix]");
    world.scenes.DontDestroyOnLoad(go);
    instance = go->AddComponent<PallixManager>();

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
    if (pallixSavedSettings.deviceId.empty()) {
        // Desktop machines have no device identifier of their own: a random one stands in.
        pallixSavedSettings.deviceId =
            world.device.deviceUniqueIdentifier.empty() ? Engine::NewGuid() : world.device.deviceUniqueIdentifier;
        SaveSettings();
    }
    deviceId = pallixSavedSettings.deviceId;
    deviceOS = world.device.operatingSystem;

    Engine::PallixJavaPush::Of(world).SetupNotifications();
    Engine::StartRoutine(*instance, instance->StartUpRoutine());
}

// ---- lifecycle, focus and pause ------------------------------------------------------------
void PallixManager::OnEnable() { PallixDebug::Subscribe(); }

void PallixManager::OnDisable() {
    PallixDebug::Unsubscribe();
    PallixOfflineManager::CancelOfflineTask();
}

void PallixManager::Update() { ++framesCountFPS; }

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
    if (timePause > 0 && UnixNow() - timePause >= RETURN_SESSION_SECONDS) ReturnAfterAbsence();
}

void PallixManager::OnApplicationPause(bool paused) {
    if (paused) timePause = UnixNow();
}

// A return after two minutes away is a new session for the publisher.
void PallixManager::ReturnAfterAbsence() {
    if (Engine::PallixJava* bridge = PallixJava()) bridge->Init(appToken, PallixConfig::gameId);
    SendEvent("app_start", "");
}

// ---- settings file -------------------------------------------------------------------------
void PallixManager::LoadSettings() {
    std::error_code ec;
    if (pallixSavePath.empty() || !std::filesystem::exists(pallixSavePath, ec)) return;
    std::ifstream in(pallixSavePath, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    PallixSavedSettings loaded;
    std::string error;
    if (!in) {
        error = std::string(": ") + std::strerror(errno);
    } else if (Engine::Json::FromText(text.str(), loaded, &error)) {
        pallixSavedSettings = loaded;
        return;
    } else {
        error = ":" + error;
    }
    Engine::Log::Error("Pallix save file was invalid! " + pallixSavePath + error);
}

void PallixManager::SaveSettings() {
    if (!pallixSavePath.empty()) WriteSavedSettings(pallixSavePath, pallixSavedSettings);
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
    PallixOfflineManager::Reset();
    PallixDebug::Reset();
    if (instance) Engine::Object::DestroyImmediate(instance->gameObject());
    instance = nullptr;
    pallixSavedSettings = {};
    initialized = false;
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
    offlineWaitForSeconds = 10.0f;
    noAds = false;
    PallixRemoteConfig::Reset();
    PallixLocalization::Reset();
}

} // namespace PallixSpace
