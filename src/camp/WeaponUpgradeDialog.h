// The camp's floating upgrade panel: the next level's picture and number, the cost (each
// amount green when held, red when short), the upgrade button and a rewarded offer of part of
// one missing resource. At the weapon's highest level it shows the coming-soon content.
#pragma once

#include "platform/core/Event.h"
#include "ui/FloatingDialog.h"

namespace Engine {
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace Engine

namespace Framework {

class Button;
class GameObjectPool;

class WeaponUpgradeDialog : public FloatingDialog {
public:
    static constexpr const char* REWARD_PLACEMENT = "AD_REWARDED_RESOURCE_CRAFT_TABLE";
    static constexpr float ENTRY_HEIGHT = 85.0f; // panel units per cost entry past the second
    static constexpr float MAX_HEIGHT = 1000.0f; // panel units
    static constexpr float REWARD_FLIGHT = 0.5f; // seconds

    Engine::Event<bool> OnRewardWatched; // the ad's result; its handler is replaced at every set-up

    // The offered amount for a cost entry of `required` units: required / 100 × percent,
    // rounded half to even, at least 1 below 2.
    static int RewardAmount(int required, int percent);
    // The panel height for `entries` cost entries, from the initial height.
    static float PanelHeight(float minHeight, int entries);

    Engine::Transform* TutorialClickTransform() const { return tutorialClickTransform.Get(); }
    Button* UpgradeButton() const { return upgradeButton.Get(); }
    Button* WatchAdButton() const { return watchAdButton.Get(); }
    Engine::Text* RewardText() const { return rewardText.Get(); }
    Engine::Text* LevelText() const { return levelText.Get(); }
    Engine::RectTransform* UpgradeRect() const { return upgradeRect.Get(); }
    float UpgradeRectMinYSize() const { return upgradeRectMinYSize; }

    void Setup();
    void SetupRewardAd();
    // One frame later: the button is interactable exactly when the camp can start an upgrade.
    void SetUpgradeButton();
    void OnUpgradeClicked();
    void WatchAd();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void OpenOver() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Image> weaponImage;
    Engine::Ref<Engine::Text> levelText;
    Engine::Ref<GameObjectPool> resourceWidgetPool;
    Engine::Ref<Button> upgradeButton;
    Engine::Ref<Engine::RectTransform> upgradeRect;
    Engine::Ref<Engine::Transform> tutorialClickTransform;
    Engine::Ref<Engine::GameObject> contentHolder;
    Engine::Ref<Engine::GameObject> contentCommingSoon;
    Engine::Ref<Button> watchAdButton;
    Engine::Ref<Engine::Text> rewardText;
    Engine::Ref<Engine::Image> rewardIcon;
    float upgradeRectMinYSize = 0.0f;

    Engine::EventHandle upgradeClickHandle = 0, adClickHandle = 0, resourcesHandle = 0, rewardHandle = 0;
};

} // namespace Framework
