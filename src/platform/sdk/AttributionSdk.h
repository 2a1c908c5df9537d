// The desktop stand-in for the mobile attribution SDK. There is no install to attribute on a
// desktop, so it reports the attribution given in the publisher build settings ("attributionSdk"
// block), or none, once `delaySeconds` of real time have passed since Start.
//
//   AddSessionParameter(key, value)   kept and sent along with tracked events
//   Start(config)                     app token, environment, cost data, external device id,
//                                     sending in the background
//   GetAttribution()                  the current attribution, empty until known
//   TrackEvent(token, partner params), TrackAdRevenue(record)
//
// Tracked events and ad revenue are logged and kept (for QA and tests); before Start they are
// dropped, as the SDK has no app token to send them with.
#pragma once

#include "platform/core/World.h"
#include "platform/sdk/AttributionTypes.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

struct AttributionConfig {
    std::string appToken;
    std::string environment = "production";
    bool needsCost = false;
    std::string externalDeviceId;
    bool sendInBackground = false;
};

struct AttributionAdRevenue {
    std::string source;
    double revenue = 0.0;
    std::string currency;
    std::string network;
    std::string placement;
};

struct AttributionTrackedEvent {
    std::string token;
    std::vector<std::pair<std::string, std::string>> partnerParameters;
};

class AttributionSdk final : public WorldModule {
public:
    explicit AttributionSdk(World& world) : world(world) {}
    static AttributionSdk& Of(World& world) { return world.Module<AttributionSdk>(); }

    void Configure(const AttributionSdkOptions& options) { settings = options; }

    void AddSessionParameter(const std::string& key, const std::string& value);
    void Start(const AttributionConfig& config);
    bool started() const { return isStarted; }
    std::optional<AttributionData> GetAttribution() const;
    void TrackEvent(const std::string& token, std::vector<std::pair<std::string, std::string>> partnerParameters);
    void TrackAdRevenue(const AttributionAdRevenue& record);

    const AttributionConfig& config() const { return configuration; }
    const std::vector<std::pair<std::string, std::string>>& sessionParameters() const { return session; }
    const std::vector<AttributionTrackedEvent>& trackedEvents() const { return events; }
    const std::vector<AttributionAdRevenue>& trackedAdRevenue() const { return revenue; }
    int attributionReads() const { return reads; }

private:
    World& world;
    AttributionSdkOptions settings;
    AttributionConfig configuration;
    bool isStarted = false;
    double startedAt = 0.0;
    std::vector<std::pair<std::string, std::string>> session;
    std::vector<AttributionTrackedEvent> events;
    std::vector<AttributionAdRevenue> revenue;
    mutable int reads = 0;
};

} // namespace Engine
