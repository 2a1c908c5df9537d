/*
 * Gives the ad types their text forms, their field lists for a FieldVisitor, and the check on the
 * failure mode setting. AdErrorInfo::ToString builds on AdErrorCodeName, so a logged error carries
 * the enumerator's own spelling. The Fields methods pair a text key with each member, and nested
 * lists such as networks and creatives are handed over whole under one key.
 */
#include "platform/sdk/AdSdkTypes.h"

#include "platform/core/Fields.h"

namespace Engine {

const char* AdLoadStateName(AdLoadState state) {
    switch (state) {
    case AdLoadState::AdLoadNotAttempted:
        return "AdLoadNotAttempted";
    case AdLoadState::AdLoaded:
        return "AdLoaded";
    case AdLoadState::FailedToLoad:
        return "FailedToLoad";
    }
    // Reached only by a value outside the enumerators, such as a cast integer, so the caller still
    // gets a valid string and not null.
    return "AdLoadNotAttempted";
}

const char* AdErrorCodeName(AdErrorCode code) {
    switch (code) {
    case AdErrorCode::Unspecified:
        return "Unspecified";
    case AdErrorCode::NoFill:
        return "NoFill";
    case AdErrorCode::AdLoadFailed:
        return "AdLoadFailed";
    case AdErrorCode::AdDisplayFailed:
        return "AdDisplayFailed";
    case AdErrorCode::NetworkError:
        return "NetworkError";
    case AdErrorCode::FullscreenAdNotReady:
        return "FullscreenAdNotReady";
    }
    return "Unspecified";
}

// NoFill with the message "no ad" gives "NoFill: no ad".
std::string AdErrorInfo::ToString() const { return std::string(AdErrorCodeName(error.code)) + ": " + error.message; }

void MediatedNetworkInfo::Fields(FieldVisitor& f) {
    f("name", name);
    f("adapterVersion", adapterVersion);
    f("sdkVersion", sdkVersion);
}

void HouseAdCreative::Fields(FieldVisitor& f) {
    f("identifier", identifier);
    f("title", title);
    f("body", body);
    f("color", color);
}

void AdSdkOptions::Fields(FieldVisitor& f) {
    f("initDelaySeconds", initDelaySeconds);
    f("loadLatencySeconds", loadLatencySeconds);
    f("fillRate", fillRate);
    f("revenuePerAd", revenuePerAd);
    f("bannerRevenuePerAd", bannerRevenuePerAd);
    f("bannerRefreshSeconds", bannerRefreshSeconds);
    f("adDurationSeconds", adDurationSeconds);
    f("failureMode", failureMode);
    f("seed", seed);
    f("completeAtOnce", completeAtOnce);
    f("waterfallName", waterfallName);
    f("networks", networks);
    f("creatives", creatives);
}

// The match is exact and case-sensitive, so "None" is refused.
bool IsAdFailureMode(const std::string& mode) {
    return mode == "none" || mode == "alwaysFail" || mode == "failToDisplay";
}

} // namespace Engine
