// PallixManager's events: the sending path, the plain, level, stage, economy and ad events, and
// the no-ads switch.
#include "platform/content/Json.h"
#include "platform/core/Format.h"
#include "platform/sdk/PallixJava.h"
#include "platform/sdk/PallixJavaPush.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixRemoteConfig.h"
#include "publisher/PallixSendEventJson.h"
#include "publisher/PallixServiceHooks.h"

namespace PallixSpace {
namespace {
// At namespace scope so that Or can return a reference to it that stays valid after the call.
const std::string EMPTY;
// A null pointer in EventArgs means that the caller did not give that value. The result is a
// reference, not a copy, so it lives only as long as the caller's string.
const std::string& Or(const std::string* s) { return s ? *s : EMPTY; }
} // namespace

// The other sending methods fill an EventArgs and end here. An event sent before StartUpRoutine
// sets initialized is dropped, not queued. EventArgs holds pointers to the caller's strings, so it
// may be used only during the call; eventName is dereferenced unchecked and must be set.
void PallixManager::Send(const EventArgs& a) {
    if (!initialized) return;
    Engine::PallixJava* bridge = PallixJava();
    if (!bridge) return;
    // Kept between events (the main thread sends them all): the payload's strings and its text
    // keep their buffers, so a routine event allocates nothing.
    static PallixSendEventJson e;
    static std::string text;
    // Because e is kept, each of these fields is assigned for every event, given or not: otherwise
    // the placement of an ad event would turn up again in the next level event.
    e.level = a.level;
    e.stage = a.stage;
    e.context = Or(a.context);
    e.app_ver = appVersion;
    e.device = device;
    e.device_id = deviceId;
    e.device_idfa = deviceIDFA;
    e.device_os = deviceOS;
    e.source = source;
    e.campaign = campaign;
    e.creative = creative;
    e.tracker = tracker;
    e.external_device_id = externalDeviceId;
    e.source_app_id = sourceAppId;
    e.placement = Or(a.placement);
    e.ad_network = Or(a.network);
    e.network_placement_id = Or(a.networkPlacementId);
    // A revenue of -1 or less counts as not given and becomes 0; -0.5 would pass through as it is.
    // A NaN fails the comparison too and becomes 0.
    e.revenue = a.revenue > -1.0 ? a.revenue : 0.0;
    e.batch_mode = a.batchMode;
    Engine::Json::ToText(e, -1, text);
    // The frame-rate samples travel as a separate argument, not inside the JSON payload.
    bridge->SendEvent(*a.eventName, text, Or(a.fps));
}

// Uses the level and stage last saved by LevelStart and StageStart. Completing or failing does not
// clear them, so after level 7 ends, a plain event still carries 7.
void PallixManager::SendEvent(const std::string& eventName, const std::string& context) {
    SendEvent(eventName, pallixSavedSettings.level, pallixSavedSettings.stage, context);
}

// Taking the addresses of the parameters is fine here because Send has finished with them when it
// returns, even if the caller passed temporaries.
void PallixManager::SendEvent(const std::string& eventName, int level, int stage, const std::string& context) {
    EventArgs a;
    a.eventName = &eventName;
    a.level = level;
    a.stage = stage;
    a.context = &context;
    Send(a);
}

// Leaves context unset, so Or supplies the empty one; PingRoutine passes its list of samples as
// fps.
void PallixManager::SendFPSEvent(const std::string& eventName, int level, int stage, const std::string& fps) {
    EventArgs a;
    a.eventName = &eventName;
    a.level = level;
    a.stage = stage;
    a.fps = &fps;
    Send(a);
}

// For ad events without network details: network, networkPlacementId and revenue keep the defaults
// of EventArgs.
void PallixManager::SendAdEvent(const std::string& eventName, const std::string& placement, const std::string& context,
                                bool batchMode) {
    EventArgs a;
    a.eventName = &eventName;
    a.level = pallixSavedSettings.level;
    a.stage = pallixSavedSettings.stage;
    a.placement = &placement;
    a.context = &context;
    a.batchMode = batchMode;
    Send(a);
}

// Same path as the shorter overload, with the network's name, its placement id and the revenue
// added; Send still filters the revenue.
void PallixManager::SendAdEvent(const std::string& eventName, const std::string& placement,
                                const std::string& networkName, const std::string& networkPlacementID, double revenue,
                                const std::string& context, bool batchMode) {
    EventArgs a;
    a.eventName = &eventName;
    a.level = pallixSavedSettings.level;
    a.stage = pallixSavedSettings.stage;
    a.placement = &placement;
    a.network = &networkName;
    a.networkPlacementId = &networkPlacementID;
    a.revenue = revenue;
    a.context = &context;
    a.batchMode = batchMode;
    Send(a);
}

// ---- level and stage -----------------------------------------------------------------------
void PallixManager::LevelStart(int level, const std::string& context) {
    // Saved before the event goes out, so that plain and ad events from now on carry this level.
    // The saved stage stays as it was until StageStart, while level_start itself reports stage 0.
    pallixSavedSettings.level = level;
    SaveSettings();
    // PingRoutine compares this flag once a second; a change makes it send the samples collected
    // so far.
    _level_started = true;
    SendEvent("level_start", level, 0, context);
}

void PallixManager::LevelComplete(int level, const std::string& context) {
    _level_started = false;
    SendEvent("level_complete", level, 0, context);
    const PallixGameSettings& g = PallixRemoteConfig::gameSettings;
    // The level must match exactly, and the test for > 0 makes 0 or a negative setting mean "off".
    // With adjust_level_end 10, completing level 10 is tracked and level 11 is not. Nothing
    // records that it was sent, so completing level 10 again tracks it again.
    if (level == g.adjust_level_end && g.adjust_level_end > 0 && !g.adjust_level_end_token.empty())
        PallixServiceHooks::Attribution().TrackEvent(g.adjust_level_end_token, {{"level", std::to_string(level)}});
    if (level == g.firebase_level_end && g.firebase_level_end > 0)
        if (Engine::PallixJavaPush* push = PallixJavaPush()) push->LevelEnd(level);
}

// Only the running flag changes; the saved level stays, which lets PingRoutine label the samples
// of the failed level correctly.
void PallixManager::LevelFail(int level, const std::string& context) {
    _level_started = false;
    SendEvent("level_fail", level, 0, context);
}

void PallixManager::StageStart(int level, int stage, const std::string& context) {
    // Only the stage is saved here. The level argument goes into this event alone, so LevelStart
    // must have run for later plain events to carry the right level.
    pallixSavedSettings.stage = stage;
    SaveSettings();
    _stage_started = true;
    SendEvent("stage_start", level, stage, context);
}

void PallixManager::StageComplete(int level, int stage, const std::string& context) {
    _stage_started = false;
    SendEvent("stage_complete", level, stage, context);
}

void PallixManager::StageFail(int level, int stage, const std::string& context) {
    _stage_started = false;
    SendEvent("stage_fail", level, stage, context);
}

// ---- economy -------------------------------------------------------------------------------
// The place is inserted as it is (no escaping): callers pass the game's own place names.
void PallixManager::EconomyEvent(const char* eventName, long long amount, long long total, const std::string& place) {
    // The doubled braces give literal ones: 50, 1200 and shop become
    // {"amount":50,"total":1200,"place":"shop"}. The text is sent as the event's context, with the
    // saved level and stage.
    SendEvent(eventName, Engine::Format("{{\"amount\":{0},\"total\":{1},\"place\":\"{2}\"}}", amount, total, place));
}

void PallixManager::SoftIncome(long long amount, long long total, const std::string& place) {
    EconomyEvent("soft_income", amount, total, place);
}
void PallixManager::SoftOutcome(long long amount, long long total, const std::string& place) {
    EconomyEvent("soft_outcome", amount, total, place);
}
void PallixManager::HardIncome(long long amount, long long total, const std::string& place) {
    EconomyEvent("hard_income", amount, total, place);
}
void PallixManager::HardOutcome(long long amount, long long total, const std::string& place) {
    EconomyEvent("hard_outcome", amount, total, place);
}

// ---- ads -----------------------------------------------------------------------------------
void PallixManager::RewardedButtonActive(const std::string& placement) {
    // Asks the ads service at the moment of the call, so the event name records whether a rewarded
    // ad was available when the button showed. The placement is sent as the context too.
    const char* name = PallixServiceHooks::Ads().RewardedAvailable(placement) ? "rew_pre" : "rew_nofill";
    SendAdEvent(name, placement, placement, true);
}

void PallixManager::NoAds() {
    // The switch is kept twice: noAds for this run and the saved noads for later ones. Both are
    // set and stored before the banner is hidden.
    noAds = true;
    pallixSavedSettings.noads = true;
    SaveSettings();
    PallixServiceHooks::Ads().HideBanner();
}

} // namespace PallixSpace
