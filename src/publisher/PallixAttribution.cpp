/*
 * Runs one persistent component that obtains the install attribution and reports it through
 * PallixManager. Start creates the component, configures the SDK and launches a routine that waits
 * for PallixManager, starts the SDK session and then polls with growing pauses. The first
 * attribution obtained ends the search and goes to Report, unless its network is already the known
 * source. TrackEvent uses the same component to forward events.
 */
#include "publisher/PallixAttribution.h"

#include "platform/content/Json.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/sdk/AttributionSdk.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixRemoteConfig.h"
#include "publisher/PallixSettings.h"

namespace PallixSpace {

// These names become the keys of the "conversion_data" text that Report sends, so renaming one
// changes the event.
void AttributionRawData::Fields(Engine::FieldVisitor& f) {
    f("adid", adid);
    f("network", network);
    f("adgroup", adgroup);
    f("campaign", campaign);
    f("creative", creative);
    f("clickLabel", clickLabel);
    f("trackerName", trackerName);
    f("trackerToken", trackerToken);
    f("costType", costType);
    f("costAmount", costAmount);
    f("costCurrency", costCurrency);
    f("fbInstallReferrer", fbInstallReferrer);
    f("tryCount", tryCount);
}

// The names must match the keys of the referrer JSON, because Report fills this structure by
// parsing that text.
void FbInstallReferrerData::Fields(Engine::FieldVisitor& f) {
    f("fb_install_referrer_publisher_platform", fb_install_referrer_publisher_platform);
    f("fb_install_referrer_campaign_group_name", fb_install_referrer_campaign_group_name);
    f("fb_install_referrer_adgroup_name", fb_install_referrer_adgroup_name);
}

// Does nothing while an instance exists, so repeated calls don't start a second polling routine.
// The SDK is configured before the routine that will start it is launched.
void PallixAttribution::Start(Engine::World& world) {
    if (instance) return;
    Engine::GameObject* go = world.CreateGameObject(OBJECT_NAME);
    world.scenes.DontDestroyOnLoad(go);
    instance = go->AddComponent<PallixAttribution>();
    Engine::AttributionSdk::Of(world).Configure(PallixSettings::Current().attributionSdk);
    Engine::StartRoutine(*instance, instance->StartRoutine());
}

Engine::AttributionSdk& PallixAttribution::Sdk() { return Engine::AttributionSdk::Of(*world()); }

// An event sent before Start, or while the component has no world, is dropped and not queued. The
// world check must come first because Sdk() dereferences it.
void PallixAttribution::TrackEvent(const std::string& token,
                                   std::vector<std::pair<std::string, std::string>> partnerParameters) {
    if (!instance || !instance->world()) return;
    instance->Sdk().TrackEvent(token, std::move(partnerParameters));
}

Engine::Routine PallixAttribution::StartRoutine() {
    // Checked once per frame. The app version, token and device id below are read only after
    // PallixManager reports itself initialised.
    while (!PallixManager::initialized)
        co_await Engine::NextFrame{};
    Engine::AttributionSdk& sdk = Sdk();
    sdk.AddSessionParameter("app_version", PallixManager::appVersion);
    const std::string& appToken = PallixRemoteConfig::gameSettings.adjust_id;
    PallixManager::SendEvent("attribution_start", appToken);
    Engine::AttributionConfig config;
    config.appToken = appToken;
    config.environment = "production";
    config.needsCost = true;
    config.externalDeviceId = PallixManager::deviceId;
    config.sendInBackground = true;
    sdk.Start(config);
    co_await PollRoutine();
}

// Waits in real time, so game time scaling doesn't stretch the pauses. With first delay F and step
// S, the attempts come about F, 2F and 3F + S after the start.
Engine::Routine PallixAttribution::PollRoutine() {
    tries = 0;
    float delay = FIRST_DELAY;
    co_await Engine::WaitForSecondsRealtime(FIRST_DELAY);
    for (;;) {
        if (obtained) co_return;
        // An empty result means no attribution yet, and the loop tries again after the pause.
        if (std::optional<Engine::AttributionData> attribution = Sdk().GetAttribution()) {
            obtained = true;
            // The count is raised only after this line, so success on the first attempt reports 0
            // and on the third reports 2. A network equal to the current source is not reported,
            // yet polling still ends.
            if (attribution->network != PallixManager::source) Report(*attribution, tries);
        }
        ++tries;
        co_await Engine::WaitForSecondsRealtime(delay);
        // The limit is tested before adding, so the final delay may pass MAX_DELAY by less than
        // one step.
        if (delay < MAX_DELAY) delay += DELAY_STEP;
    }
}

// Sends the result twice: first with source, campaign and creative possibly replaced from the
// install referrer, then as raw data with the SDK's own values.
void PallixAttribution::Report(const Engine::AttributionData& a, int tryCount) {
    std::string source = a.network, campaign = a.campaign, creative = a.creative;
    if (!a.fbInstallReferrer.empty()) {
        FbInstallReferrerData referrer;
        std::string error;
        if (Engine::Json::FromText(a.fbInstallReferrer, referrer, &error)) {
            // A platform of "unknown" is reported as "fb_unknown"; other values pass through
            // unchanged.
            source = referrer.fb_install_referrer_publisher_platform == "unknown"
                         ? std::string("fb_unknown")
                         : referrer.fb_install_referrer_publisher_platform;
            campaign = referrer.fb_install_referrer_campaign_group_name;
            creative = referrer.fb_install_referrer_adgroup_name;
        } else {
            // An unreadable referrer: the attribution is reported as the SDK gave it.
            Engine::Log::Warning("Attribution: install referrer is not readable JSON:" + error);
        }
    }
    PallixManager::SendAttribution(source, campaign, creative, a.trackerToken, a.adid, a.adgroup);

    AttributionRawData raw;
    raw.adid = a.adid;
    raw.network = a.network;
    raw.adgroup = a.adgroup;
    raw.campaign = a.campaign;
    raw.creative = a.creative;
    raw.clickLabel = a.clickLabel;
    raw.trackerName = a.trackerName;
    raw.trackerToken = a.trackerToken;
    raw.costType = a.costType;
    // A cost the SDK marks as absent is sent as 0.
    raw.costAmount = a.hasCostAmount ? a.costAmount : 0.0;
    raw.costCurrency = a.costCurrency;
    raw.fbInstallReferrer = a.fbInstallReferrer;
    raw.tryCount = tryCount;
    PallixManager::SendEvent("conversion_data", Engine::Json::ToText(raw, -1));
}

// The object is destroyed before the pointer is cleared, since the pointer is what leads to it.
// Afterwards Start can create a new component.
void PallixAttribution::ResetState() {
    if (instance) Engine::Object::DestroyImmediate(instance->gameObject());
    instance = nullptr;
}

} // namespace PallixSpace
