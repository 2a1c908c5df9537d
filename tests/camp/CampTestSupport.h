// Fixture of the camp tests: the on-foot fixture (fake clock, application over a small database,
// player, weapon) plus a planks resource, a small UI built from a test prefab (world-space
// widgets, the notification banner kept closed so its queue counts every notification, the
// building dialogs, an inactive HUD whose flights only log)
// and a scripted ad service.
#pragma once

#include "gameplay/GameplayTestSupport.h"
#include "publisher/PallixServiceHooks.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Framework {
class ActionCompletedNotificationDialog;
class ActionProgressFloatingInfo;
class BuildingBehaviour;
class CampBehaviour;
class ResourceConfig;
class UIManager;
class WeaponUpgradeConfig;
} // namespace Framework

namespace CampTest {

// Rewarded ads on demand: `available` answers availability; ShowRewarded records the placement
// and answers `result` at once, or keeps the callback when `deferred` is set.
class ScriptedAds final : public PallixSpace::IPallixAds {
public:
    bool available = true;
    bool result = true;
    bool deferred = false;
    std::vector<std::string> shown;
    std::function<void(bool)> pending;

    void Init(Engine::World&) override {}
    bool gdprDone() const override { return true; }
    void ShowBanner() override {}
    void HideBanner() override {}
    bool InterstitialAvailable(const std::string&) override { return false; }
    bool ShowInterstitial(const std::string&, std::function<void()> onClose) override {
        if (onClose) onClose();
        return false;
    }
    bool RewardedAvailable(const std::string&) override { return available; }
    void ShowRewarded(const std::string& placement, std::function<void(bool)> onRewarded) override {
        shown.push_back(placement);
        if (deferred)
            pending = std::move(onRewarded);
        else if (onRewarded)
            onRewarded(result);
    }
};

// Records waypoint requests in order ("+tag" added, "-tag" removed).
class RecordingWaypoints;

struct CampFixture : GameplayTest::Fixture {
    std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
    std::vector<std::string> waypoints;
    std::unique_ptr<RecordingWaypoints> waypointReceiver;
    Framework::UIManager* ui = nullptr;
    Framework::PlayerBehaviour* player = nullptr;
    Framework::WeaponSystem* weapon = nullptr;
    Framework::ResourceConfig* planks = nullptr;

    explicit CampFixture(const std::string& saved = R"({"completedLevel": 1, "tutorialCompleted": true})");
    ~CampFixture() override;

    // The UI, the player at the origin and the weapon; call before making buildings.
    void MakeScene();
    // A building of type T on an object at `at` with `id`, its other fields set by `setup`, then
    // Init (as the scene controller does).
    template <class T> T* MakeBuilding(const std::string& id, Engine::Vector3 at, std::function<void(T&)> setup = {}) {
        Engine::GameObject* go = world->CreateGameObject(id);
        go->transform->SetPosition(at);
        T* building = go->AddComponent<T>();
        building->Id = id;
        if (setup) setup(*building);
        building->Init();
        return building;
    }
    void SetAmount(const std::string& key, int amount); // live counter and saved entry
    int Live(const std::string& key) const;
    int Saved(const std::string& key) const;
    void MovePlayer(Engine::Vector3 to);
    Framework::WeaponUpgradeConfig* AxeLevel(int level) const;
    // Active progress widgets, in pool order.
    std::vector<Framework::ActionProgressFloatingInfo*> ProgressWidgets() const;
    Framework::ActionCompletedNotificationDialog* Banner() const;
    int LogCount(const std::string& text) const;
};

} // namespace CampTest
