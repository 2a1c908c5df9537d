// The records of the remote configuration document (member names as the publisher's server
// writes them). Fresh records hold the defaults; a document member that is missing keeps them.
// Lists that the document may leave out are empty then ("absent").
#pragma once

#include "publisher/LocalizationData.h"
#include "publisher/RemoteGameConfig.h"

#include <string>
#include <vector>

namespace Engine {
class FieldVisitor;
}

namespace PallixSpace {

struct PallixGameSettings {
    std::string facebook_id;                    // not empty: the bridge initialises the social SDK
    std::string facebook_name;                  // carried, not used
    std::string facebook_client_token;          // carried, not used
    std::string ga_key;                         // carried, not used
    std::string ga_secret;                      // carried, not used
    std::string admob_id;                       // carried, not used
    std::string adjust_id;                      // not empty: the attribution bridge starts
    std::string adjust_level_end_token;         // attribution event token of the level-end event
    int adjust_level_end = -1;                  // level whose completion is reported to attribution
    int firebase_level_end = -1;                // level whose completion is reported to the push wrapper
    std::vector<std::string> adjust_iap_tokens; // carried, not used
    int notification_level_show = 0;            // carried, not used

    void Fields(Engine::FieldVisitor& f);
};

struct PallixGameInternals {
    bool gdpr_enabled = false;
    bool offline_time_enabled = false;
    bool banner_enabled = true;
    bool interstitial_enabled = true;
    bool rewarded_enabled = true;
    bool notification_enabled = true; // carried, not used

    void Fields(Engine::FieldVisitor& f);
};

struct PallixAdsConfig {
    int after_start = 30;                        // s before the first interstitial
    int between_interstitial = 35;               // s between interstitials
    std::vector<int> between_interstitial_array; // s, per interstitial; empty: absent
    int after_rewarded = 45;                     // s after a rewarded ad before an interstitial
    int after_first_start = 0;                   // s before the first interstitial of the first run, when > 0
    bool test_ads = false;                       // test ad units; also skips the ads start-up

    void Fields(Engine::FieldVisitor& f);
};

struct PallixAdsInternals {
    std::string banner_id;
    std::string interstitial_id;
    std::string rewarded_id;

    void Fields(Engine::FieldVisitor& f);
};

// A per-placement switch: a listed placement is allowed only when its status is "on".
struct PallixAdsPlacments {
    std::string placement;
    std::string status;
    std::string type; // not used

    void Fields(Engine::FieldVisitor& f);
};

// The whole document.
struct PallixRemoteJSONConfig {
    RemoteGameConfig game_config;
    PallixGameSettings game_settings;
    PallixGameInternals internals;
    PallixAdsConfig ad_config;
    PallixAdsInternals ad_internals;
    std::vector<PallixAdsPlacments> ads_placements;
    std::vector<LocalizationData> localization;
    std::string version;
    bool debug = false;
    std::string gdpr; // "true" or "false", in any letter case

    void Fields(Engine::FieldVisitor& f);
};

} // namespace PallixSpace
