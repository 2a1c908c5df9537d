/*
 * Ties the keys of the remote configuration document to the fields of its records, with one Fields
 * function for each JSON object. The visitor is handed a key together with the field that belongs
 * to it, and reaches the smaller records through the members the root record names. The quoted
 * keys are the contract with the server and with saved copies, so a C++ field can be renamed
 * freely but its key can't.
 */
#include "publisher/PallixRemoteConfigRecords.h"

#include "platform/core/Fields.h"

namespace PallixSpace {

void PallixGameSettings::Fields(Engine::FieldVisitor& f) {
    f("facebook_id", facebook_id);
    f("facebook_name", facebook_name);
    f("facebook_client_token", facebook_client_token);
    f("ga_key", ga_key);
    f("ga_secret", ga_secret);
    f("admob_id", admob_id);
    f("adjust_id", adjust_id);
    f("adjust_level_end_token", adjust_level_end_token);
    // Without these two members both levels stay at -1, which can be told apart from a level 0
    // sent by the server.
    f("adjust_level_end", adjust_level_end);
    f("firebase_level_end", firebase_level_end);
    f("adjust_iap_tokens", adjust_iap_tokens);
    f("notification_level_show", notification_level_show);
}

void PallixGameInternals::Fields(Engine::FieldVisitor& f) {
    f("gdpr_enabled", gdpr_enabled);
    f("offline_time_enabled", offline_time_enabled);
    f("banner_enabled", banner_enabled);
    f("interstitial_enabled", interstitial_enabled);
    f("rewarded_enabled", rewarded_enabled);
    f("notification_enabled", notification_enabled);
}

void PallixAdsConfig::Fields(Engine::FieldVisitor& f) {
    f("after_start", after_start);
    f("between_interstitial", between_interstitial);
    // An empty list in the document ends up the same as a missing one.
    f("between_interstitial_array", between_interstitial_array);
    f("after_rewarded", after_rewarded);
    f("after_first_start", after_first_start);
    f("test_ads", test_ads);
}

void PallixAdsInternals::Fields(Engine::FieldVisitor& f) {
    f("banner_id", banner_id);
    f("interstitial_id", interstitial_id);
    f("rewarded_id", rewarded_id);
}

void PallixAdsPlacments::Fields(Engine::FieldVisitor& f) {
    f("placement", placement);
    f("status", status);
    f("type", type);
}

// With {"ad_config":{"after_start":10}} the visitor goes into ad_config, sets after_start to 10
// and leaves between_interstitial at 35.
void PallixRemoteJSONConfig::Fields(Engine::FieldVisitor& f) {
    f("game_config", game_config);
    f("game_settings", game_settings);
    f("internals", internals);
    f("ad_config", ad_config);
    f("ad_internals", ad_internals);
    f("ads_placements", ads_placements);
    f("localization", localization);
    f("version", version);
    f("debug", debug);
    // Travels as text, unlike the bool before it, so it must be interpreted before it can serve as
    // a flag.
    f("gdpr", gdpr);
}

} // namespace PallixSpace
