// The context texts of the ad events (values inserted without escaping, as the publisher's
// dashboards read them).
#pragma once

#include <string>
#include <vector>

namespace Engine {
struct AdErrorInfo;
struct AdInfo;
struct AdWaterfallInfo;
struct MediatedNetworkInfo;
} // namespace Engine

namespace PallixSpace::AdsContexts {

// {"waterfall_info_name": " <name>", …, "revenue_cpm": "<revenue × 100 000>"}
std::string LoadedAd(const Engine::AdInfo& info);
// {"error_info": "<error>", "waterfall_info_name": " <name>", "waterfall_info_latency": "<ms>" }
std::string Error(const Engine::AdErrorInfo& error);
// [{"network_name":"…","ad_load_state":"…", "latency":"…", "error_code":"…", "error_message":"…"},…]
std::string Waterfall(const Engine::AdWaterfallInfo& waterfall);
// [{"network": "…", "AdapterVersion": "…", "SdkVersion": "…"},…]
std::string Networks(const std::vector<Engine::MediatedNetworkInfo>& networks);

} // namespace PallixSpace::AdsContexts
