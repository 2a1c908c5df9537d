// A bonus heap of one resource, offered only while a rewarded ad is available: standing next
// to it shows a sign with the reward; tapping the sign plays the ad, a completed ad grants the
// resource (eight flights into the HUD) and hides the heap for a cool-down on the wall clock
// (a record of resourcePileData, so it runs on while the game is closed).
#pragma once

#include "app/IPoolable.h"
#include "camp/BuildingBehaviour.h"
#include "platform/tween/Tween.h"

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
} // namespace Engine

namespace Framework {

class Button;
class ResourceConfig;
class ResourcePileFloatingInfos;

class ResourcePile : public BuildingBehaviour {
public:
    static constexpr int FLIGHTS = 8;
    static constexpr float FLIGHT_TIME = 0.5f;
    static constexpr float FLIGHT_STAGGER = 0.05f;

    Engine::Transform* FloatingInfoOrigin() const { return floatingInfoOrigin.Get(); }
    ResourceConfig* GetResourceConfig() const { return resourceConfig.Get(); }
    int ResourceRewardAmount() const { return resourceRewardAmount; }
    int RespawnTime() const { return respawnTime; }
    // A cool-down record of this pile is in the save.
    bool Cooling() const;
    ResourcePileFloatingInfos* FloatingInfo() const { return floatingInfo.Get(); }
    std::string SkipRewardedAdTag() const override;

    void Init() override;
    void Process() override;
    void ProcessActionProgression(ActionData&) override {}
    // The reward: the cool-down record, the grant, the flights.
    void FinishAction() override;
    void DetachFloatingInfo();

    void Fields(Engine::FieldVisitor& f) override;

private:

    Engine::Ref<Engine::Transform> floatingInfoOrigin;
    Engine::Ref<ResourceConfig> resourceConfig;
    int resourceRewardAmount = 10;
    Engine::Ref<Engine::GameObject> model;
    int respawnTime = 300; // seconds
    Engine::Ref<ResourcePileFloatingInfos> floatingInfo;
};

// The pile's sign: "+N" with the resource's icon (or the no-ad notice), over the pile; its
// button plays the ad.
class ResourcePileFloatingInfos : public Engine::Component, public IPoolable {
public:
    void Setup(ResourcePile* pile);
    void SetupRewardAd();
    void WatchAd();
    void Detach();
    void ProcessPosition();

    ResourcePile* AttachedParent() const { return attachedParent.Get(); }
    Button* WatchButton() const { return watchButton.Get(); }

    Engine::Event<bool> OnRewardWatched;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Button> watchButton;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::Text> rewardAmount;
    Engine::Ref<Engine::Image> resourceIcon;
    Engine::Ref<Engine::GameObject> rewardInfo;
    Engine::Ref<Engine::GameObject> errorInfo;
    Engine::Ref<ResourcePile> attachedParent;
    Engine::Tween detachTween;
    bool clickBound = false;
};

} // namespace Framework
