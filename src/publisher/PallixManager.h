// PallixManager: the publisher layer's core. A component on the persistent "[Pallix]" object
// whose state is process-wide: it initialises the layer (Init and the start-up routine), keeps
// the device and attribution identity and its settings file, and turns every call into an
// analytics event handed to the platform bridge. Game code goes through the facade Pallix.
//
// Start-up routine (on "[Pallix]"): advertising identifier → remote configuration (started,
// not awaited) → every 0.1 s until the configuration is initialised → version, bridge "Init",
// ads start-up unless test ads, the consent step when consent is required → attribution and
// social SDK → `initialized`, "app_start", "fcm_token", the ping routine, offline tracking.
// Events requested before `initialized` are dropped.
#pragma once

#include "platform/core/Component.h"
#include "platform/routines/Routine.h"
#include "publisher/PallixLanguages.h"
#include "publisher/PallixSavedSettings.h"
#include "publisher/RemoteGameConfig.h"

#include <map>
#include <optional>
#include <string>

namespace Engine {
class PallixJava;
class PallixJavaPush;
class World;
} // namespace Engine

namespace PallixSpace {

class PallixManager : public Engine::Component {
public:
    // ---- process-wide state, in the order of the layer's data model
    static inline const std::string pallixVersion = "11-01-2023";
    static inline Engine::Ref<PallixManager> instance;
    static inline PallixSavedSettings pallixSavedSettings;
    static inline bool initialized = false;
    static inline bool initStarted = false;
    static inline std::string trackingPopupStatus; // iOS only
    static inline std::string FCMTokenFromIos;     // iOS only
    static inline double stopwatchStart = 0.0;     // real-time s when Init ran
    static inline double stopwatchElapsed = 0.0;   // s the start-up took, once it completed
    static inline RemoteGameConfig remoteConfig;
    static inline int framesCountFPS = 0;
    static inline int timePause = 0; // Unix s of the last focus loss or pause; 0 until then
    static inline std::string appVersion;
    static inline std::string device;
    static inline std::string deviceId;
    static inline std::string deviceIDFA;
    static inline std::string deviceOS;
    static inline std::string pallixSavePath;
    static inline bool _level_started = false;
    static inline bool _stage_started = false;
    static inline std::string source, campaign, creative, tracker, externalDeviceId, sourceAppId;
    static inline float offlineWaitForSeconds = 10.0f;
    static inline bool noAds = false;
    static inline std::string appToken; // the bridge's bearer token: never logged
    // The bridge "com.Pallix.PallixJava" and the push-messaging wrapper of the layer's world;
    // null before Init and after the world ended.
    static Engine::PallixJava* PallixJava();
    static Engine::PallixJavaPush* PallixJavaPush();

    // Seconds after a focus loss or pause from which a return counts as a new session.
    static constexpr int RETURN_SESSION_SECONDS = 120;
    static constexpr const char* SETTINGS_FILE_NAME = "/PallixSettings.json";

    // ---- start-up
    static void Init(Engine::World& world);

    // ---- events
    static void SendEvent(const std::string& eventName, const std::string& context);
    static void SendEvent(const std::string& eventName, int level, int stage, const std::string& context);
    static void SendFPSEvent(const std::string& eventName, int level, int stage, const std::string& fps);
    static void SendAdEvent(const std::string& eventName, const std::string& placement, const std::string& context,
                            bool batchMode);
    static void SendAdEvent(const std::string& eventName, const std::string& placement, const std::string& networkName,
                            const std::string& networkPlacementID, double revenue, const std::string& context,
                            bool batchMode);
    static void LevelStart(int level, const std::string& context);
    static void LevelComplete(int level, const std::string& context);
    static void LevelFail(int level, const std::string& context);
    static void StageStart(int level, int stage, const std::string& context);
    static void StageComplete(int level, int stage, const std::string& context);
    static void StageFail(int level, int stage, const std::string& context);
    static void SoftIncome(long long amount, long long total, const std::string& place);
    static void SoftOutcome(long long amount, long long total, const std::string& place);
    static void HardIncome(long long amount, long long total, const std::string& place);
    static void HardOutcome(long long amount, long long total, const std::string& place);
    static void RewardedButtonActive(const std::string& placement);
    static void NoAds();

    // ---- attribution (routines on the "[Pallix]" object that wait for `initialized`)
    static void SendConversionData(std::map<std::string, std::string> dictionary, std::string conversionData);
    static void SendAttribution(std::string source, std::string campaign, std::string creative,
                                std::string trackerToken, std::string externalDeviceId, std::string adGroup);
    static bool CheckSource() { return pallixSavedSettings.source.empty(); }

    // ---- localisation and configuration
    static std::string GetLocalizedText(const std::string& key, const std::optional<std::string>& val1 = {},
                                        const std::optional<std::string>& val2 = {},
                                        const std::optional<std::string>& val3 = {},
                                        const std::optional<std::string>& val4 = {},
                                        const std::optional<std::string>& val5 = {});
    static void OverrideLanguage(PallixLanguages language);
    static bool IsDebuggable();

    // ---- the settings file
    static void SaveSettings();
    // Reads the record keeping every good member; a text that can't be used is kept aside
    // ("PallixSettings.json.corrupt-<unix time>"), a file that can't be read is moved aside
    // ("….unreadable-<unix time>") or, when even that fails, never overwritten by this process.
    static void LoadSettings();
    static std::string AsidePath(const char* why);
    static inline bool settingsUntouchable = false;

    // Everything back to the initial state: the layer can start again in a new world (tests run
    // many worlds in one process; a game calls Init once).
    static void ResetState();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    struct EventArgs {
        const std::string* eventName;
        int level = 0;
        int stage = 0;
        const std::string* context = nullptr;
        const std::string* placement = nullptr;
        const std::string* network = nullptr;
        const std::string* networkPlacementId = nullptr;
        double revenue = 0.0;
        bool batchMode = true;
        const std::string* fps = nullptr;
    };
    // The one path of every event.
    static void Send(const EventArgs& args);
    static void EconomyEvent(const char* eventName, long long amount, long long total, const std::string& place);
    static int UnixNow();
    static void ReturnAfterAbsence();

    Engine::Routine StartUpRoutine();
    Engine::Routine AdvertisingIdRoutine();
    Engine::Routine PingRoutine();
    static Engine::Routine ConversionDataRoutine(std::map<std::string, std::string> dictionary,
                                                 std::string conversionData);
    static Engine::Routine AttributionRoutine(std::string source, std::string campaign, std::string creative,
                                              std::string trackerToken, std::string externalDeviceId,
                                              std::string adGroup);
};

} // namespace PallixSpace
