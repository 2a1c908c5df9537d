/*
 * Turns the ad SDK's result structures into JSON-shaped text, built by joining strings or filling
 * a format pattern. Each function reads only its argument and keeps no state, so calls can come in
 * any order. The two list builders share one shape: an opening bracket, the entries in input
 * order, a closing bracket.
 */
#include "publisher/PallixAdsContexts.h"

#include "platform/core/Format.h"
#include "platform/sdk/AdSdkTypes.h"

namespace PallixSpace::AdsContexts {

// Revenue is scaled by 100 and then by 1000 before printing, so 0.002 becomes about 200. The
// spaces inside some quoted values are part of the emitted text.
std::string LoadedAd(const Engine::AdInfo& info) {
    const Engine::AdWaterfallInfo& w = info.waterfallInfo;
    return "{\"waterfall_info_name\": \" " + w.name + "\", \"waterfall_info_latency\": \"" +
           std::to_string(w.latencyMillis) + "\", \"network\": \"" + info.networkName +
           "\", \"ad_unit_identifier\": \" " + info.adUnitIdentifier + "\" , \"network_placement\":\"" +
           info.networkPlacement + "\", \"creative_identifier\":\"" + info.creativeIdentifier +
           "\", \"placement\": \"" + info.placement + "\", \"revenue_cpm\": \"" +
           Engine::DoubleToString(info.revenue * 100 * 1000) + "\"}";
}

std::string Error(const Engine::AdErrorInfo& error) {
    // Doubled braces produce one literal brace, while {0} to {2} take the arguments in order.
    return Engine::Format(
        "{{\"error_info\": \"{0}\", \"waterfall_info_name\": \" {1}\", \"waterfall_info_latency\": \"{2}\" }}",
        error.ToString(), error.waterfallInfo.name, static_cast<long long>(error.waterfallInfo.latencyMillis));
}

std::string Waterfall(const Engine::AdWaterfallInfo& waterfall) {
    std::string out = "[";
    for (std::size_t i = 0; i < waterfall.networkResponses.size(); ++i) {
        const Engine::AdNetworkResponse& r = waterfall.networkResponses[i];
        // The comma goes before every entry but the first, so an empty list gives "[]".
        if (i) out += ",";
        // A response without an error still carries both error keys, with empty values.
        out += Engine::Format("{{\"network_name\":\"{0}\",\"ad_load_state\":\"{1}\", \"latency\":\"{2}\", "
                              "\"error_code\":\"{3}\", \"error_message\":\"{4}\"}}",
                              r.networkName, Engine::AdLoadStateName(r.loadState),
                              static_cast<long long>(r.latencyMillis),
                              r.hasError ? Engine::AdErrorCodeName(r.error.code) : "",
                              r.hasError ? r.error.message : std::string());
    }
    return out + "]";
}

std::string Networks(const std::vector<Engine::MediatedNetworkInfo>& networks) {
    std::string out = "[";
    for (std::size_t i = 0; i < networks.size(); ++i) {
        if (i) out += ",";
        out += "{\"network\": \"" + networks[i].name + "\", \"AdapterVersion\": \"" + networks[i].adapterVersion +
               "\", \"SdkVersion\": \"" + networks[i].sdkVersion + "\"}";
    }
    return out + "]";
}

} // namespace PallixSpace::AdsContexts
