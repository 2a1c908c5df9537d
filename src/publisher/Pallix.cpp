/*
 * Static pass-throughs from the game to the publisher layer, with no state of their own. Queries
 * read PallixManager and PallixRemoteConfig, events go to PallixManager, and ad requests go to the
 * object behind PallixServiceHooks::Ads(). The no-ads flag is tested here for interstitials,
 * before that object is reached; banner and rewarded calls are passed on without the test.
 */
#include "publisher/Pallix.h"

#include "platform/sdk/PallixJava.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixRemoteConfig.h"
#include "publisher/PallixServerManager.h"
#include "publisher/PallixServiceHooks.h"

namespace PallixSpace {

bool Pallix::initialized() { return PallixManager::initialized; }
const std::string& Pallix::appVersion() { return PallixManager::appVersion; }
const RemoteGameConfig& Pallix::remoteConfig() { return PallixManager::remoteConfig; }
bool Pallix::noAds() { return PallixManager::noAds; }
bool Pallix::debug() { return PallixRemoteConfig::debug; }

void Pallix::Init(Engine::World& world) { PallixManager::Init(world); }

void Pallix::SendEvent(const std::string& eventName, const std::string& context) {
    PallixManager::SendEvent(eventName, context);
}
void Pallix::SendEvent(const std::string& eventName, int level, int stage, const std::string& context) {
    PallixManager::SendEvent(eventName, level, stage, context);
}
void Pallix::LevelStart(int level, const std::string& context) { PallixManager::LevelStart(level, context); }
void Pallix::LevelComplete(int level, const std::string& context) { PallixManager::LevelComplete(level, context); }
void Pallix::LevelFail(int level, const std::string& context) { PallixManager::LevelFail(level, context); }
void Pallix::StageStart(int level, int stage, const std::string& context) {
    PallixManager::StageStart(level, stage, context);
}
void Pallix::StageComplete(int level, int stage, const std::string& context) {
    PallixManager::StageComplete(level, stage, context);
}
void Pallix::StageFail(int level, int stage, const std::string& context) {
    PallixManager::StageFail(level, stage, context);
}
void Pallix::SoftIncome(long long amount, long long total, const std::string& place) {
    PallixManager::SoftIncome(amount, total, place);
}
void Pallix::SoftOutcome(long long amount, long long total, const std::string& place) {
    PallixManager::SoftOutcome(amount, total, place);
}
void Pallix::HardIncome(long long amount, long long total, const std::string& place) {
    PallixManager::HardIncome(amount, total, place);
}
void Pallix::HardOutcome(long long amount, long long total, const std::string& place) {
    PallixManager::HardOutcome(amount, total, place);
}

void Pallix::NoAds() { PallixManager::NoAds(); }
// No test of the no-ads flag here: PallixAds::ShowBanner makes that test itself.
void Pallix::ShowBanner() { PallixServiceHooks::Ads().ShowBanner(); }
void Pallix::HideBanner() { PallixServiceHooks::Ads().HideBanner(); }

bool Pallix::ShowInterstitial(const std::string& placement) {
    if (PallixManager::noAds) return false;
    // The empty callback means the caller learns only from the return value whether an ad was
    // started, not when it closes.
    return PallixServiceHooks::Ads().ShowInterstitial(placement, {});
}

bool Pallix::ShowInterstitial(const std::string& placement, std::function<void()> onInterstitialCallback) {
    if (PallixManager::noAds) {
        // Game flow that continues in the callback must go on without an ad too, so it is called
        // here, before the return. An empty function is skipped because calling one would throw.
        if (onInterstitialCallback) onInterstitialCallback();
        return false;
    }
    return PallixServiceHooks::Ads().ShowInterstitial(placement, std::move(onInterstitialCallback));
}

bool Pallix::InterstitialAvailable(const std::string& placement) {
    // With no-ads set the answer is false without asking the ads object.
    return !PallixManager::noAds && PallixServiceHooks::Ads().InterstitialAvailable(placement);
}

bool Pallix::RewardedAvailable(const std::string& placement) {
    // Rewarded ads ignore the no-ads flag, so a player who turned the other ads off can still earn
    // rewards.
    return PallixServiceHooks::Ads().RewardedAvailable(placement);
}

void Pallix::ShowRewarded(const std::string& placement, std::function<void(bool)> onRewardedCallback) {
    PallixServiceHooks::Ads().ShowRewarded(placement, std::move(onRewardedCallback));
}

void Pallix::RewardedButtonActive(const std::string& placement) { PallixManager::RewardedButtonActive(placement); }

int Pallix::GetServerTime() { return PallixServerManager::GetServerTime(); }

void Pallix::ShowRatePopup() {
    // Without a bridge object the request is silently dropped.
    if (Engine::PallixJava* bridge = PallixManager::PallixJava()) bridge->showRatePopup();
}

} // namespace PallixSpace
