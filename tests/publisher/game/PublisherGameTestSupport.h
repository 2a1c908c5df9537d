// The world of the game-side ad tests: the application tests' world on a fake clock with the
// application's routine host (boost ends, offer timers), the repository's content for the HUD
// prefabs, a save record past the tutorial, one boosts service, and an ads stand-in plugged into
// the publisher layer's hooks whose availability and ad results each test decides.
#pragma once

#include "app/AppTestSupport.h"

#include "app/App.h"
#include "app/AppBase.h"
#include "app/SaveRecords.h"
#include "platform/content/Instantiate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "publisher/PallixManager.h"
#include "publisher/PallixServiceHooks.h"
#include "publisher/game/BoostsService.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PublisherGameTest {

// The ads manager as the game components see it through the facade.
struct FakeAds final : PallixSpace::IPallixAds {
    bool rewardedReady = true;
    bool interstitialReady = true;
    std::vector<std::string> rewardedShows;     // placements, in call order
    std::vector<std::string> interstitialShows; // placements, in call order
    std::function<void(bool)> pendingReward;    // the callback of the rewarded ad on screen

    void Init(Engine::World&) override {}
    bool gdprDone() const override { return true; }
    void ShowBanner() override {}
    void HideBanner() override {}
    bool InterstitialAvailable(const std::string&) override { return interstitialReady; }
    bool ShowInterstitial(const std::string& placement, std::function<void()> onClose) override {
        interstitialShows.push_back(placement);
        if (onClose) onClose();
        return interstitialReady;
    }
    bool RewardedAvailable(const std::string&) override { return rewardedReady; }
    void ShowRewarded(const std::string& placement, std::function<void(bool)> onRewarded) override {
        rewardedShows.push_back(placement);
        pendingReward = std::move(onRewarded);
    }
    // The rewarded ad on screen ends, with or without its reward.
    void EndRewarded(bool granted) {
        auto callback = std::move(pendingReward);
        pendingReward = nullptr;
        if (callback) callback(granted);
    }
};

struct PublisherGameFixture : AppTest::GameFixture {
    std::shared_ptr<FakeAds> ads = std::make_shared<FakeAds>();
    Framework::Infrastructure::Services::BoostsService boosts;
    Engine::GameObject* canvas = nullptr;

    PublisherGameFixture() {
        PallixSpace::PallixManager::ResetState();
        PallixSpace::PallixServiceHooks::InstallAds(ads);
        const char* content = std::getenv("SCRAPWOOD_CONTENT_DIR");
        EXPECT_NE(content, nullptr) << "run through ctest (SCRAPWOOD_CONTENT_DIR)";
        database = std::make_unique<Engine::AssetDatabase>(content ? content : "");
        Engine::AssetDatabase::SetMain(database.get());
        world->CreateGameObject("App")->AddComponent<Framework::AppBase>();
        Framework::App::gameSaveData = std::make_shared<Framework::GameSaveData>();
        Framework::App::gameSaveData->tutorialCompleted = true;
        auto root = Engine::GameObject::CreateDetachedWith<Engine::RectTransform>("UI");
        root->AddComponent<Engine::Canvas>();
        canvas = world->Attach(std::move(root));
        Frames(1); // the application host's start-up
    }

    ~PublisherGameFixture() override {
        world->Shutdown();
        world.reset();
        Engine::AssetDatabase::SetMain(nullptr);
        PallixSpace::PallixServiceHooks::InstallAds(nullptr);
        PallixSpace::PallixManager::ResetState();
    }

    // A copy of a content prefab on the canvas; the component T in it.
    template <class T> T* Spawn(const std::string& prefab) {
        Engine::GameObject* original = database->Load<Engine::GameObject>(prefab);
        EXPECT_NE(original, nullptr) << prefab;
        if (!original) return nullptr;
        Engine::GameObject* copy = Engine::AttachDetached(Engine::CloneDetached(*original), canvas->transform, nullptr);
        return copy ? copy->GetComponentInChildren<T>(true) : nullptr;
    }

    float GameTime() const { return world->time.time; }
    // Whole seconds of game time in 0.1 s frames.
    void RunSeconds(float seconds) { Frames(static_cast<int>(seconds * 10.0f + 0.5f), 0.1); }
};

} // namespace PublisherGameTest
