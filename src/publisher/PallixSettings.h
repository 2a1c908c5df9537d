// The publisher layer's build settings: what the publisher hands the studio for a build (server
// address, app token, game id, ad SDK key, analytics address, consent page addresses). The
// program loads them from a JSON file at start-up (--settings FILE; the default in content,
// content/Publisher/Settings.json, points at no server):
//
//   {"serverUrl": "https://…", "appToken": "…", "gameId": "<32 lowercase hex digits>",
//    "adSdkKey": "…", "analyticsUrl": "https://…", "termsOfUseUrl": "…",
//    "privacyPolicyUrl": "…", "appVersion": "",
//    "adSdk": {…}, "attributionSdk": {…}}
//
// "adSdk" sets up the desktop ad SDK's house ads (latency, fill rate, revenue, failure modes,
// seed, completeAtOnce: see AdSdkTypes.h); "attributionSdk" the attribution the desktop
// attribution SDK reports and after how long (AttributionTypes.h).
//
// Every member may be left out except gameId. Addresses must be https; plain http is accepted
// only for a server on this machine (127.0.0.1, ::1 or localhost), since the app token travels
// with every request. The app token is never logged. Members this file does not know are ignored.
#pragma once

#include "platform/sdk/AdSdkTypes.h"
#include "platform/sdk/AttributionTypes.h"

#include <string>
#include <string_view>

namespace Engine {
class FieldVisitor;
}

namespace PallixSpace {

struct PallixBuildSettings {
    std::string serverUrl;     // the publisher's server, without a trailing slash; "" none
    std::string appToken;      // the analytics and configuration bearer token (a JWT)
    std::string gameId;        // 32 lowercase hexadecimal digits
    std::string adSdkKey;      // the ad mediation SDK key
    std::string analyticsUrl;  // where the bridge uploads events; "" keeps them in the data folder
    std::string termsOfUseUrl; // consent popup links
    std::string privacyPolicyUrl;
    std::string appVersion; // "" : the application's own version
    Engine::AdSdkOptions adSdk;
    Engine::AttributionSdkOptions attributionSdk;

    void Fields(Engine::FieldVisitor& f);
};

class PallixSettings {
public:
    // <content folder>/Publisher/Settings.json
    static std::string DefaultPath(const std::string& contentFolder);
    // Reads, checks and installs the settings file. False with one line in `error`
    // ("<path>: <what>", or "<path>:<line>:<column>: <what>") when it can't be used; the
    // installed settings are unchanged then.
    static bool Load(const std::string& path, std::string* error = nullptr);
    // Checks settings text; `where` names it in errors.
    static bool Parse(std::string_view text, const std::string& where, PallixBuildSettings& out,
                      std::string* error = nullptr);
    // Makes the settings current: PallixConfig::gameId, PallixManager::appToken and the rest.
    static void Install(const PallixBuildSettings& settings);
    static const PallixBuildSettings& Current();
    // The application version the layer reports: the settings' override, else `applicationVersion`.
    static std::string EffectiveVersion(const std::string& applicationVersion);
};

} // namespace PallixSpace
