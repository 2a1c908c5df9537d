// Pallix: the facade through which the game reaches its publisher layer (analytics events, ads,
// server time, the rating prompt). Everything forwards to PallixManager unless noted; calls made
// before the layer has initialised are dropped (events) or answer "no" (ads).
//
//     PallixSpace::Pallix::LevelStart(0, "");
//     PallixSpace::Pallix::SoftIncome(5, 120, "tree");
//     int interval = PallixSpace::Pallix::remoteConfig().doubleRewardAppearInterval;
#pragma once

#include "publisher/RemoteGameConfig.h"

#include <functional>
#include <string>

namespace Engine {
class World;
}

namespace PallixSpace {

class Pallix {
public:
    static bool initialized();
    static const std::string& appVersion();
    static const RemoteGameConfig& remoteConfig(); // defaults until a configuration is applied
    static bool noAds();
    static bool debug(); // the configuration's debug flag

    static void Init(Engine::World& world);

    static void SendEvent(const std::string& eventName, const std::string& context);
    static void SendEvent(const std::string& eventName, int level, int stage, const std::string& context);
    static void LevelStart(int level, const std::string& context);
    static void LevelComplete(int level, const std::string& context);
    static void LevelFail(int level, const std::string& context);
    static void StageStart(int level, int stage, const std::string& context);
    static void StageComplete(int level, int stage, const std::string& context);
    static void StageFail(int level, int stage, const std::string& context);
    static void SoftIncome(long long amount, long long total, const std::string& place);
    static void SoftOutcome(long long amount, long long total, const std::string& place);
    static void HardIncome(long long amount, long long total, const std::string& place);
    static void HardOutcome(long long amount, long long total, const std::string& place);

    // Turns banners and interstitials off for good (saved).
    static void NoAds();
    static void ShowBanner();
    static void HideBanner();
    static bool ShowInterstitial(const std::string& placement);
    // With no-ads set the callback runs at once and the answer is false.
    static bool ShowInterstitial(const std::string& placement, std::function<void()> onInterstitialCallback);
    static bool InterstitialAvailable(const std::string& placement);
    static bool RewardedAvailable(const std::string& placement);
    static void ShowRewarded(const std::string& placement, std::function<void(bool)> onRewardedCallback);
    // Reports "rew_pre" (a rewarded ad is available) or "rew_nofill".
    static void RewardedButtonActive(const std::string& placement);

    // The publisher server's time in Unix seconds, -1 when unknown. Blocks up to 3 s.
    static int GetServerTime();
    static void ShowRatePopup();
};

} // namespace PallixSpace
