// What the desktop ad mediation stand-in (AdMediationSdk) hands its callers: ad descriptions,
// errors with their waterfall, the mediated networks, and its own build settings.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class FieldVisitor;

enum class AdLoadState { AdLoadNotAttempted, AdLoaded, FailedToLoad };
const char* AdLoadStateName(AdLoadState state);

enum class AdErrorCode { Unspecified, NoFill, AdLoadFailed, AdDisplayFailed, NetworkError, FullscreenAdNotReady };
const char* AdErrorCodeName(AdErrorCode code);

struct AdError {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
};

// How one mediated network answered one load.
struct AdNetworkResponse {
    std::string networkName;
    AdLoadState loadState = AdLoadState::AdLoadNotAttempted;
    std::int64_t latencyMillis = 0;
    bool hasError = false;
    AdError error;
};

struct AdWaterfallInfo {
    std::string name;
    std::int64_t latencyMillis = 0;
    std::vector<AdNetworkResponse> networkResponses;
};

// One loaded ad.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string networkName;
    std::string networkPlacement;
    double revenue = 0.0; // dollars for this impression
    std::string creativeIdentifier;
    std::string placement; // given to show; "" until then
    AdWaterfallInfo waterfallInfo;
};

// A load or display failure.
struct AdErrorInfo {
    AdError error;
    AdWaterfallInfo waterfallInfo;
    // "<code name>: <message>"
    std::string ToString() const;
};

struct AdReward {
    std::string label = "boost";
    int amount = 1;
};

struct MediatedNetworkInfo {
    std::string name;
    std::string adapterVersion;
    std::string sdkVersion;
    void Fields(FieldVisitor& f);
};

// One house-ad creative: what the full-screen panel and the banner show.
struct HouseAdCreative {
    std::string identifier;
    std::string title;
    std::string body;
    Color color{0.85f, 0.45f, 0.15f, 1.0f}; // panel accent
    void Fields(FieldVisitor& f);
};

// The "adSdk" block of the publisher build settings. Times are real-time seconds.
struct AdSdkOptions {
    float initDelaySeconds = 0.5f;
    float loadLatencySeconds = 1.0f;
    float fillRate = 1.0f;              // chance in 0..1 that a load fills
    double revenuePerAd = 0.004;        // dollars per full-screen impression
    double bannerRevenuePerAd = 0.0004; // dollars per banner impression
    float bannerRefreshSeconds = 30.0f; // a shown banner earns again after this
    float adDurationSeconds = 5.0f;     // the full-screen countdown; the reward comes at its end
    // "none", "alwaysFail" (every load fails) or "failToDisplay" (loads fill, shows fail)
    std::string failureMode = "none";
    std::int64_t seed = 1;
    // Tests and headless runs: no latency, and a shown ad plays out within a frame (shown,
    // paid, rewarded, closed) without a panel.
    bool completeAtOnce = false;
    std::string waterfallName = "Default Waterfall";
    std::vector<MediatedNetworkInfo> networks; // empty: one "HouseAds" network
    std::vector<HouseAdCreative> creatives;    // empty: a built-in one
    void Fields(FieldVisitor& f);
};

// One of the failure modes above.
bool IsAdFailureMode(const std::string& mode);

} // namespace Engine
