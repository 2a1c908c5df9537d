// PallixRemoteConfig: the settings of the publisher layer and of the game's economy. At start-up
// the last configuration saved on the device (or the built-in copy in content) is applied,
// then the publisher's server is asked for the current one, which is applied and saved for the
// next start; `initialized` is set once that request has finished, however it ended.
//
//   saved copy     preference "GameConfig_<game id>_<version>": the last 200 answer, verbatim
//   built-in copy  <content>/Publisher/DefaultConfig.json
//   request        GET <server>/mobile/configs/<game id>/<version>?request_id=R&device_idfa=..&device_id=..
//                  with "Authorization: Bearer <app token>", 5 s time-out
#pragma once

#include "platform/routines/Routine.h"
#include "publisher/PallixRemoteConfigRecords.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class Component;
class World;
template <class T> class Ref;
} // namespace Engine

namespace PallixSpace {

class PallixRemoteConfig {
public:
    static inline PallixRemoteJSONConfig remoteJsonConfig;
    static inline PallixGameSettings gameSettings;
    static inline PallixGameInternals gameInternalSettings;
    static inline PallixAdsConfig adsConfig;
    static inline PallixAdsInternals adsInternalSettings;
    static inline std::vector<PallixAdsPlacments> adsPlacmentSettings; // empty: absent
    static inline std::string version;
    static inline bool debug = false;
    static inline bool gdpr = false; // the server asks for consent for this user
    static inline bool initialized = false;

    // Seconds the configuration request may take (tests shorten it).
    static inline double requestTimeoutSeconds = 5.0;
    // Name of the built-in copy inside the content folder.
    static constexpr const char* BUILT_IN_COPY = "Publisher/DefaultConfig.json";

    // The local step, then the request; runs on `host` (the "[Pallix]" object).
    static Engine::Routine RemoteConfigRoutine(Engine::Ref<Engine::Component> host);
    static void LoadLocalGameConfig(Engine::World& world, const std::string& gameId, const std::string& version);
    // Saves a configuration text as the saved copy for this game id and version.
    static void EmbedConfig(Engine::World& world, std::string_view jsonString, const std::string& gameId,
                            const std::string& version);
    // Parses and applies a document. `remote`: the server's answer (it alone sets `version`).
    // False (with `error`) when the text is not a JSON object: nothing is applied then.
    static bool ApplyConfig(std::string_view jsonText, bool remote, std::string* error = nullptr);

    static bool IsGdprEnabled() { return gameInternalSettings.gdpr_enabled; }
    // Consent has to be obtained before ads start.
    static bool IsNotUserConsentSet() { return IsGdprEnabled() && gdpr; }

    static std::string SavedCopyKey(const std::string& gameId, const std::string& version);
    // The request's address for the current identity; "" when no server is set.
    static std::string RequestUrl(const std::string& gameId, const std::string& version);

    static void Reset(); // back to the initial state (tests)
};

} // namespace PallixSpace
