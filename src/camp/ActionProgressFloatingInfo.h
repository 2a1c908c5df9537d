// The widget over a building with a timed action: the result's picture, a progress bar and the
// countdown while it runs, a skip-by-ad button when the player is near, and the claim button
// (the vehicle's own claim panel) once done; a converter's shows how much output is coming. Expanded while the player is near or the action
// runs, a compact badge otherwise. A pooled item of the world-space dialog's widget pool.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/AnimationCurve.h"

#include "ui/ScreenMargins.h"
#include <string>

namespace Engine {
class Image;
class RectTransform;
class Text;
} // namespace Engine

namespace Framework {

class BuildingBehaviour;
class Button;
class ProgressBar;

class ActionProgressFloatingInfo : public Engine::Component, public IPoolable {
public:
    Engine::Event<> OnClaimButtonClicked;
    Engine::Event<> OnShowClaim; // the first time the building's countdown is seen at 0
    Engine::Event<bool> OnRewardWatched;

    // "{0}s" under a minute, else "mm:ss" followed by "s" (hours are not shown).
    static std::string TimerText(int secondsLeft);

    BuildingBehaviour* AttachedToBuilding() const { return attachedToBuilding.Get(); }
    Engine::Transform* TutorialClickTransform() const { return tutorialClickTransform.Get(); }
    Button* ClaimButton() const { return claimButton.Get(); }
    Button* WatchAdButton() const { return watchAdButton.Get(); }
    Button* ClaimEscapeVehicle() const { return claimEscapeVehicle.Get(); }
    Engine::Text* Timer() const { return timer.Get(); }
    Engine::RectTransform* UpgradeInfo() const { return upgradeInfo.Get(); }
    Engine::RectTransform* EscapeVehicle() const { return escapeVehicle.Get(); }
    ProgressBar* GetProgressBar() const { return progressBar.Get(); }
    bool Opened() const { return opened; }
    bool ClaimShowed() const { return claimShowed; }

    void Setup(BuildingBehaviour* building);
    void SetClaimImage();
    void SetupRewardAd();
    void WatchAd();
    void ClaimClicked();
    void OpenUpgradeProgress();
    void CloseUpgradeProgress();
    // Visibility, expansion, placement and countdown; run after the buildings' frame work.
    void Process();

    void Fields(Engine::FieldVisitor& f) override;

    ScreenMargins screenMargins; // held clear of the HUD, the banner, the building and the player

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override { Process(); }

private:
    void KillAnimations();
    void ShowOutputComing();
    static void Show(Engine::Component* c, bool visible);

    Engine::Ref<Engine::RectTransform> upgradeInfo;
    Engine::Ref<Engine::RectTransform> infoRect;
    Engine::Ref<ProgressBar> progressBar;
    Engine::Ref<Engine::RectTransform> timerRectTransform;
    Engine::Ref<Engine::RectTransform> actionBtnTextRectTransform;
    Engine::Ref<Engine::Text> timer;
    Engine::Ref<Button> claimButton;
    Engine::Ref<Engine::Image> rewardImage;
    Engine::Ref<Engine::Text> rewardAmount; // "+N": a converter's output on its way
    Engine::Ref<Button> watchAdButton;
    Engine::Ref<Engine::Image> highlightImage;
    Engine::Ref<Engine::RectTransform> escapeVehicle;
    Engine::Ref<Button> claimEscapeVehicle;
    int popupOpenedWidth = 300;
    int popupClosedWidth = 110;
    Engine::AnimationCurve claimButtonOpenCurve;
    Engine::AnimationCurve widgetExpandOpenCurve;
    float claimButtonOpenDelay = 0.1f;     // seconds
    float claimButtonOpenDuration = 0.25f; // seconds
    float widgetExpandOpenDuration = 0.3f; // seconds
    float adRange = 4.0f;                  // world units
    Engine::Ref<Engine::Transform> tutorialClickTransform;
    bool claimShowed = false;
    bool opened = false;
    Engine::Ref<Engine::RectTransform> canvasRectTransform;
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Ref<BuildingBehaviour> attachedToBuilding;
    ClearPlacement placement;

    Engine::EventHandle claimHandle = 0, escapeHandle = 0, adHandle = 0, rewardHandle = 0;
    std::string timerCache; // the last text given to `timer` (no new string per frame)
    int cachedSeconds = 0;
    int shownComing = -1; // the output amount last shown
};

} // namespace Framework
