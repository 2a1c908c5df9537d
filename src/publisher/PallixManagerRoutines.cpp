// PallixManager's routines on the "[Pallix]" object: start-up, advertising identifier, ping,
// conversion data and attribution.
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/sdk/PallixJava.h"
#include "platform/sdk/PallixJavaPush.h"
#include "publisher/PallixConfig.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixOfflineManager.h"
#include "publisher/PallixRemoteConfig.h"
#include "publisher/PallixServiceHooks.h"

#include <cmath>
#include <exception>
#include <vector>

namespace PallixSpace {

// ---- start-up ------------------------------------------------------------------------------
Engine::Routine PallixManager::AdvertisingIdRoutine() {
    // The query must be started before the loop polls it. The loop has no time limit of its own:
    // start-up goes on only once CheckIdfa returns false.
    Engine::PallixJava& bridge = Engine::PallixJava::Of(*world());
    bridge.determineAdvertisingInfo();
    while (bridge.CheckIdfa())
        co_await Engine::NextFrame{};
    deviceIDFA = bridge.IDFA();
}

// The order matters: the identifier goes into the configuration request, the configuration decides
// which services start, and events pass Send only after initialized is set.
Engine::Routine PallixManager::StartUpRoutine() {
    // Awaited to its end, because RequestUrl puts deviceIDFA into the address.
    co_await AdvertisingIdRoutine();
    // Runs as a routine of its own and is followed through PallixRemoteConfig::initialized, which
    // it sets after a failed request as well, so an unreachable server only delays the start-up.
    Engine::StartRoutine(*this, PallixRemoteConfig::RemoteConfigRoutine(Engine::Ref<Engine::Component>(this)));

    // Real time, so that a game paused during start-up does not hold the layer back.
    while (!PallixRemoteConfig::initialized)
        co_await Engine::WaitForSecondsRealtime(0.1f);
    // ApplyConfig fills version only from a server document. With a local configuration it stays
    // empty and appVersion keeps its value.
    if (!PallixRemoteConfig::version.empty()) appVersion = PallixRemoteConfig::version;
    Engine::PallixJava::Of(*world()).Init(appToken, PallixConfig::gameId);
    // With test ads the ads manager does not start, so nothing would ever end its consent step:
    // the start-up then does not wait for it.
    bool adsStarted = !PallixRemoteConfig::adsConfig.test_ads;
    if (adsStarted) PallixServiceHooks::Ads().Init(*world());
    if (adsStarted && PallixRemoteConfig::IsNotUserConsentSet())
        while (!PallixServiceHooks::Ads().gdprDone())
            co_await Engine::NextFrame{};

    // An empty id in the configuration leaves the service off; the same holds for the next line.
    if (!PallixRemoteConfig::gameSettings.adjust_id.empty()) PallixServiceHooks::Attribution().Start(*world());
    if (!PallixRemoteConfig::gameSettings.facebook_id.empty()) Engine::PallixJava::Of(*world()).initializeFB();

    // Must come before the first SendEvent, since Send drops everything until then and app_start
    // would be lost. It also releases ConversionDataRoutine and AttributionRoutine, which wait for
    // it.
    initialized = true;
    stopwatchElapsed = world()->RealtimeClock().Seconds() - stopwatchStart;
    // Rounded down to whole milliseconds: 3.4567 s gives 3456.
    long long milliseconds = static_cast<long long>(std::floor(stopwatchElapsed * 1000.0));
    SendEvent("app_start", pallixVersion + "; Load time: " + std::to_string(milliseconds) + "ms");
    SendEvent("fcm_token", Engine::PallixJavaPush::Of(*world()).getFcmTokeForPallixAnalytic());
    Engine::StartRoutine(*this, PingRoutine());
    // The settings record is passed by reference, so offline time is added to the same record that
    // SaveSettings stores, and neither overwrites the other with an old copy.
    if (PallixRemoteConfig::gameInternalSettings.offline_time_enabled)
        PallixOfflineManager::Start(*world(), pallixSavedSettings, pallixSavePath, offlineWaitForSeconds);
}

// ---- ping ----------------------------------------------------------------------------------
// Once a second of real time: one frame-rate sample. The samples go out as one "ping" every
// 20 s, or at once when a level starts or ends (the sample of that second is left out, and the
// ping carries the level only if it was running).
Engine::Routine PallixManager::PingRoutine() {
    double lastSample = world()->time.realtimeSinceStartup;
    int secondsSinceSend = 0;
    bool lastLevelState = _level_started;
    std::vector<int> samples;
    samples.reserve(32);
    std::string text;
    // Frames counted before this routine began do not belong to the first interval and would
    // inflate its sample.
    framesCountFPS = 0;
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(1.0f);
        ++secondsSinceSend;
        double now = world()->time.realtimeSinceStartup;
        // Divides by the time that really passed, as a wake-up can come late: 90 frames in 1.5 s
        // give 60. The result is truncated, and is 0 if the clock has not advanced.
        int fps = now > lastSample ? static_cast<int>(framesCountFPS / (now - lastSample)) : 0;
        lastSample = now;
        framesCountFPS = 0;
        bool levelState = _level_started;
        // Only the states at two wake-ups are compared, so a level that ends and starts again
        // within the same second causes no extra ping.
        if (levelState != lastLevelState || secondsSinceSend >= 20) {
            // Builds a JSON array such as [60,58,61]. If the level state changes at two wake-ups
            // in a row, no sample lies between them and the text is [].
            text = "[";
            for (std::size_t i = 0; i < samples.size(); ++i)
                text += (i ? "," : "") + std::to_string(samples[i]);
            text += "]";
            // Tests the state before the change, because the samples were taken then. When a level
            // has just ended they still go out under its number; when one has just started they go
            // out as level 0, stage 0.
            if (lastLevelState)
                SendFPSEvent("ping", pallixSavedSettings.level, pallixSavedSettings.stage, text);
            else
                SendFPSEvent("ping", 0, 0, text);
            samples.clear();
            secondsSinceSend = 0;
        }
        // Comes after the sending, so the sample of a 20 s wake-up opens the next ping: without
        // level changes the first ping holds 19 samples and the following ones 20. A second in
        // which the state changed belongs to neither side.
        if (levelState == lastLevelState) samples.push_back(fps);
        lastLevelState = levelState;
    }
}

// ---- conversion data and attribution -------------------------------------------------------
void PallixManager::SendConversionData(std::map<std::string, std::string> dictionary, std::string conversionData) {
    // Without a manager there is no object to run the routine on, and the data is dropped. The
    // strings are taken by value and moved into the routine, which may wait many frames and so
    // can't refer to the caller's.
    if (!instance) return;
    Engine::StartRoutine(*instance, ConversionDataRoutine(std::move(dictionary), std::move(conversionData)));
}

Engine::Routine PallixManager::ConversionDataRoutine(std::map<std::string, std::string> dictionary,
                                                     std::string conversionData) {
    // Send would drop conversion_data before the start-up is done.
    while (!initialized)
        co_await Engine::NextFrame{};
    try {
        // Sent before source and campaign change, so this event still carries the earlier values;
        // later events carry the new ones.
        SendEvent("conversion_data", conversionData);
        // media_source wins, and af_status is looked up only when it is absent. With neither key,
        // source keeps its value. An entry that is present but empty still replaces it.
        if (auto it = dictionary.find("media_source"); it != dictionary.end())
            source = it->second;
        else if (auto status = dictionary.find("af_status"); status != dictionary.end())
            source = status->second;
        if (auto it = dictionary.find("campaign"); it != dictionary.end()) campaign = it->second;
        pallixSavedSettings.source = source;
        pallixSavedSettings.campaign = campaign;
        SaveSettings();
    } catch (const std::exception&) {
    }
}

void PallixManager::SendAttribution(std::string src, std::string cmp, std::string crt, std::string trackerToken,
                                    std::string externalId, std::string adGroup) {
    if (!instance) return;
    Engine::StartRoutine(*instance,
                         AttributionRoutine(std::move(src), std::move(cmp), std::move(crt), std::move(trackerToken),
                                            std::move(externalId), std::move(adGroup)));
}

Engine::Routine PallixManager::AttributionRoutine(std::string src, std::string cmp, std::string crt,
                                                  std::string trackerToken, std::string externalId,
                                                  std::string adGroup) {
    // Waits as ConversionDataRoutine does. Both write source and campaign, so whichever runs last
    // decides them.
    while (!initialized)
        co_await Engine::NextFrame{};
    try {
        // All six values are replaced, even by empty strings. The members are what Send reads for
        // each event; the copies in the settings record below are what gets stored.
        source = src;
        campaign = cmp;
        creative = crt;
        tracker = trackerToken;
        externalDeviceId = externalId;
        sourceAppId = adGroup;
        PallixSavedSettings& s = pallixSavedSettings;
        s.source = source;
        s.campaign = campaign;
        s.creative = creative;
        s.tracker = tracker;
        s.externalDeviceId = externalDeviceId;
        s.sourceAppId = sourceAppId;
        SaveSettings();
    } catch (const std::exception&) {
    }
}

} // namespace PallixSpace
