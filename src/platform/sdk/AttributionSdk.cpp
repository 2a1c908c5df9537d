/*
 * Answers attribution queries from configured data and records events and ad revenue in memory.
 * Start opens the gate: before it, GetAttribution returns nothing and both Track methods drop
 * their input, while session parameters are accepted at any time. The start time taken there is
 * what GetAttribution measures the configured delay against.
 */
#include "platform/sdk/AttributionSdk.h"

#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace Engine {

void AttributionData::Fields(FieldVisitor& f) {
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
    f("hasCostAmount", hasCostAmount);
    f("costCurrency", costCurrency);
    f("fbInstallReferrer", fbInstallReferrer);
}

void AttributionSdkOptions::Fields(FieldVisitor& f) {
    f("delaySeconds", delaySeconds);
    f("attribution", attribution);
}

void AttributionSdk::AddSessionParameter(const std::string& key, const std::string& value) {
    // A repeated key replaces the value in place, so keys stay unique and keep the order of their
    // first use.
    for (auto& [k, v] : session)
        if (k == key) {
            v = value;
            return;
        }
    session.emplace_back(key, value);
}

void AttributionSdk::Start(const AttributionConfig& config) {
    // A second Start changes nothing: the first configuration and start time stay.
    if (isStarted) return;
    configuration = config;
    isStarted = true;
    startedAt = world.time.realtimeSinceStartup;
    // The app token is the publisher's: never written to the log.
    Log::Info("Attribution SDK started (" + config.environment + ", external device id " + config.externalDeviceId +
              ")");
}

std::optional<AttributionData> AttributionSdk::GetAttribution() const {
    // Counts every call, including those that return nothing.
    ++reads;
    if (!isStarted || settings.attribution.network.empty()) return std::nullopt;
    // Started at 10 with a delay of 2, this returns nothing at 11.9 and the data from 12 on.
    if (world.time.realtimeSinceStartup - startedAt < settings.delaySeconds) return std::nullopt;
    // Works on a copy, so the filled-in adid does not alter the settings.
    AttributionData data = settings.attribution;
    if (data.adid.empty()) data.adid = configuration.externalDeviceId;
    return data;
}

void AttributionSdk::TrackEvent(const std::string& token,
                                std::vector<std::pair<std::string, std::string>> partnerParameters) {
    if (!isStarted) return;
    std::string params;
    for (auto& [k, v] : partnerParameters)
        params += (params.empty() ? "" : ", ") + k + "=" + v;
    Log::Info("Attribution event " + token + (params.empty() ? "" : " (" + params + ")"));
    // The parameters are moved away here, so the log text has to be built first.
    events.push_back({token, std::move(partnerParameters)});
}

void AttributionSdk::TrackAdRevenue(const AttributionAdRevenue& record) {
    if (!isStarted) return;
    revenue.push_back(record);
}

} // namespace Engine
