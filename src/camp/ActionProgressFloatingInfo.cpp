/*
 * Drives the floating widget of one building's timed action. Setup ties the widget to a building
 * and picks the picture and the ad reward handler; after that Process reads the building each
 * frame and decides which parts show, where the widget sits and what the countdown says. Opening
 * and closing are tweens guarded by one flag, so Process can ask for either state on every frame.
 * Button handlers live from OnEnable to OnDisable, as the widget is pooled and reused, and
 * claiming ends by switching the widget's object off.
 */
#include "camp/ActionProgressFloatingInfo.h"

#include "app/App.h"
#include "app/ResourceConfig.h"
#include "app/WeaponConfig.h"
#include "camp/CampBehaviour.h"
#include "camp/ResourceConverterBehaviour.h"
#include "camp/VehicleBehaviour.h"
#include "camp/WaypointRequests.h"
#include "gameplay/WeaponSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "publisher/Pallix.h"
#include "ui/Button.h"
#include "ui/ProgressBar.h"
#include "ui/UiTweenUtil.h"

#include <cstdio>

namespace Framework {
namespace {
constexpr float CLOSE_FADE = 0.125f;  // seconds
constexpr float CLOSE_NARROW = 0.25f; // seconds

float Width(const Engine::RectTransform* rect) { return rect ? rect->sizeDelta().x : 0.0f; }
void SetWidth(Engine::RectTransform* rect, float w) {
    if (rect) rect->SetSizeDelta({w, rect->sizeDelta().y});
}

// The tween's getter and setter hold a Ref, not the reference passed in, so a step after the rect
// is gone does nothing. SetTarget is what lets KillAnimations find this tween by its rect.
Engine::Tween WidthTween(Engine::RectTransform& rect, float to, float duration) {
    Engine::Ref<Engine::RectTransform> r(&rect);
    return Engine::Tween::To([r] { return Width(r.Get()); }, [r](float w) { SetWidth(r.Get(), w); }, to, duration)
        .SetTarget(&rect);
}

Engine::Tween AlphaTween(Engine::Image& image, float to, float duration) {
    Engine::Ref<Engine::Image> i(&image);
    return Engine::Tween::To([i] { return i ? i->GetColor().a : 0.0f; },
                             [i](float a) {
                                 if (!i) return;
                                 // Reads the colour anew at each step and changes only the alpha,
                                 // so a tint set during the fade is kept.
                                 Engine::Color c = i->GetColor();
                                 c.a = a;
                                 i->SetColor(c);
                             },
                             to, duration)
        .SetTarget(&image);
}
} // namespace

// Negative counts read as "0s". 59 gives "59s", 75 gives "01:15s" and 3700 gives "61:40s".
std::string ActionProgressFloatingInfo::TimerText(int secondsLeft) {
    int s = secondsLeft < 0 ? 0 : secondsLeft;
    // Whole minutes, hours included: the countdown never reads "5s" with an hour to go.
    int minutes = s / 60, seconds = s % 60;
    if (minutes <= 0) return Engine::Format("{0}s", seconds);
    // The largest int makes eight digits of minutes, so the text fits with room to spare.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02ds", minutes, seconds);
    return buffer;
}

void ActionProgressFloatingInfo::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    screenMargins.Fields(f);
    f.Required("upgradeInfo", upgradeInfo);
    f("infoRect", infoRect);
    f.Required("progressBar", progressBar);
    f("timerRectTransform", timerRectTransform);
    f("actionBtnTextRectTransform", actionBtnTextRectTransform);
    f.Required("timer", timer);
    f.Required("claimButton", claimButton);
    f("rewardImage", rewardImage);
    f("watchAdButton", watchAdButton);
    f("highlightImage", highlightImage);
    f("escapeVehicle", escapeVehicle);
    f("claimEscapeVehicle", claimEscapeVehicle);
    f("popupOpenedWidth", popupOpenedWidth);
    f("popupClosedWidth", popupClosedWidth);
    f("claimButtonOpenCurve", claimButtonOpenCurve);
    f("widgetExpandOpenCurve", widgetExpandOpenCurve);
    f("claimButtonOpenDelay", claimButtonOpenDelay);
    f("claimButtonOpenDuration", claimButtonOpenDuration);
    f("widgetExpandOpenDuration", widgetExpandOpenDuration);
    f("adRange", adRange);
    f("tutorialClickTransform", tutorialClickTransform);
}

void ActionProgressFloatingInfo::Awake() {
    rectTransform = Engine::AsRect(transform());
    canvasRectTransform = UiTweenUtil::EnclosingCanvasRect(*this);
}

void ActionProgressFloatingInfo::OnEnable() {
    Engine::Ref<ActionProgressFloatingInfo> self(this);
    // Both claim buttons share this handler: the normal one and the one in the finished vehicle's
    // panel.
    auto claim = [self] {
        if (self) self->ClaimClicked();
    };
    if (claimButton) claimHandle = claimButton->OnClick.Add(claim);
    if (claimEscapeVehicle) escapeHandle = claimEscapeVehicle->OnClick.Add(claim);
    if (watchAdButton)
        adHandle = watchAdButton->OnClick.Add([self] {
            if (self) self->WatchAd();
        });
    OpenUpgradeProgress();
}

void ActionProgressFloatingInfo::OnDisable() {
    // Cleared so that the OpenUpgradeProgress call in the next OnEnable plays the expansion again
    // instead of returning early.
    opened = false;
    if (claimButton && claimHandle) claimButton->OnClick.Remove(claimHandle);
    if (claimEscapeVehicle && escapeHandle) claimEscapeVehicle->OnClick.Remove(escapeHandle);
    if (watchAdButton && adHandle) watchAdButton->OnClick.Remove(adHandle);
    // A zero handle means "not registered", which is what the tests above rely on when a button is
    // unset.
    claimHandle = escapeHandle = adHandle = 0;
}

void ActionProgressFloatingInfo::Setup(BuildingBehaviour* building) {
    attachedToBuilding = building;
    // An empty cache makes Process write the countdown on its next run, even if the new building
    // has the same seconds left as the previous one.
    timerCache.clear();
    if (progressBar && building) progressBar->SetDirectValue(building->ActionProgress());
    SetClaimImage();
    SetupRewardAd();
}

void ActionProgressFloatingInfo::SetClaimImage() {
    BuildingBehaviour* building = attachedToBuilding.Get();
    Engine::Image* image = rewardImage.Get();
    if (!building || !image) return;
    if (auto* camp = dynamic_cast<CampBehaviour*>(building)) {
        WeaponActionData* upgrade = camp->Upgrade();
        if (!upgrade || !App::gameSaveData) return;
        // The picture is that of the level after the saved one: a saved level of 2 looks up level
        // 3.
        int level = WeaponSystem::SavedLevel(App::gameSaveData.get(), upgrade->weaponId);
        if (WeaponConfig* weapon = WeaponSystem::FindWeapon(upgrade->weaponId))
            if (WeaponUpgradeConfig* next = weapon->GetLevel(level + 1)) image->SetSprite(next->weaponSprite.Get());
    } else if (auto* converter = dynamic_cast<ResourceConverterBehaviour*>(building)) {
        if (converter->ConvertTo()) image->SetSprite(converter->ConvertTo()->sprite.Get());
    } else if (auto* vehicle = dynamic_cast<VehicleBehaviour*>(building)) {
        if (vehicle->BikeConstructAction()) image->SetSprite(vehicle->BikeSprite());
    }
}

void ActionProgressFloatingInfo::SetupRewardAd() {
    BuildingBehaviour* building = attachedToBuilding.Get();
    if (!building) return;
    if (PallixSpace::Pallix::RewardedAvailable(building->SkipRewardedAdTag())) Show(watchAdButton.Get(), true);
    // Setup runs again for each building the widget is given to. Without this removal, an ad
    // watched for the new building would also complete the progress of the earlier one.
    if (rewardHandle) OnRewardWatched.Remove(rewardHandle);
    Engine::Ref<BuildingBehaviour> target(building);
    rewardHandle = OnRewardWatched.Add([target](bool watched) {
        if (watched && target) target->CompleteProgress();
    });
}

void ActionProgressFloatingInfo::WatchAd() {
    BuildingBehaviour* building = attachedToBuilding.Get();
    if (!building) return;
    Engine::Ref<ActionProgressFloatingInfo> self(this);
    // The answer may come after the widget is gone, hence the Ref. Raising the event reaches the
    // handler added in SetupRewardAd, which completes the progress only when the result is true.
    PallixSpace::Pallix::ShowRewarded(building->SkipRewardedAdTag(), [self](bool result) {
        if (!self) return;
        self->OnRewardWatched.Raise(result);
        Show(self->watchAdButton.Get(), false);
    });
}

void ActionProgressFloatingInfo::ClaimClicked() {
    BuildingBehaviour* building = attachedToBuilding.Get();
    if (building) {
        WaypointRequests::Current().RemoveWaypoint(building->ID());
        building->FinishAction();
    }
    // Raised even when the building is gone, so listeners still hear the click. Switching the
    // object off afterwards leads to OnDisable, which drops the button handlers.
    OnClaimButtonClicked.Raise();
    gameObject()->SetActive(false);
}

void ActionProgressFloatingInfo::Process() {
    BuildingBehaviour* building = attachedToBuilding.Get();
    if (!building) return;
    if (!claimShowed && building->SecondsLeft() == 0) {
        claimShowed = true;
        OnShowClaim.Raise();
    }
    bool near = building->PlayerInRange(building->InteractDistance());
    bool adNear = building->PlayerInRange(adRange);
    float p = building->ActionProgress();
    // Progress, not the seconds left, decides between running and done; the two are exact
    // opposites, so the progress bar and the claim button never show together.
    bool running = p < 1.0f;
    bool done = !running;
    bool vehicle = dynamic_cast<VehicleBehaviour*>(building) != nullptr;
    // The widget shrinks to its badge only when the action is done and the player is out of range.
    if (near || running)
        OpenUpgradeProgress();
    else
        CloseUpgradeProgress();

    // A finished vehicle swaps the usual panel for its own claim panel. For other buildings, and
    // for a vehicle still in progress, the usual panel stays.
    Show(upgradeInfo.Get(), !(vehicle && done));
    Show(escapeVehicle.Get(), vehicle && done);
    Show(progressBar.Get(), running);
    Show(claimButton.Get(), done);
    Show(watchAdButton.Get(), running && adNear);

    if (rectTransform && canvasRectTransform)
        screenMargins.PlaceOver(*canvasRectTransform, *rectTransform, building->transform()->position());

    if (running) {
        if (progressBar) progressBar->SetDirectValue(p);
        if (Engine::Text* text = timer.Get()) {
            int left = building->SecondsLeft();
            // The text is rebuilt only when the whole second changes: going from 90 to 89 sets it
            // once, and the frames in between leave it alone.
            if (timerCache.empty() || left != cachedSeconds) {
                cachedSeconds = left;
                timerCache = TimerText(left);
                text->SetText(timerCache);
            }
        }
    }
}

// The list must cover every object that opening or closing animates. One left out would keep its
// old tween, which would pull against the new one.
void ActionProgressFloatingInfo::KillAnimations() {
    Engine::KillTweens(timerRectTransform.Get());
    Engine::KillTweens(actionBtnTextRectTransform.Get());
    Engine::KillTweens(infoRect.Get());
    Engine::KillTweens(upgradeInfo.Get());
    Engine::KillTweens(highlightImage.Get());
}

void ActionProgressFloatingInfo::OpenUpgradeProgress() {
    if (opened) return;
    opened = true;
    KillAnimations();
    // Opening starts from fixed values, scale 0 and the closed width, so it looks the same even
    // when it interrupts a close.
    for (Engine::RectTransform* r : {timerRectTransform.Get(), actionBtnTextRectTransform.Get(), infoRect.Get()})
        if (r) r->SetLocalScale(Engine::Vector3(0.0f));
    SetWidth(upgradeInfo.Get(), static_cast<float>(popupClosedWidth));
    // With the default settings the width grows from 110 to 300 in 0.3 s, the highlight fades in
    // 0.15 s, the two texts scale up from 0.1 s to 0.25 s, and the info rect from 0.1 s to 0.35 s.
    float d = widgetExpandOpenDuration;
    if (Engine::Image* highlight = highlightImage.Get())
        AlphaTween(*highlight, 0.0f, d / 2).SetEase(Engine::Ease::OutSine);
    for (Engine::RectTransform* r : {timerRectTransform.Get(), actionBtnTextRectTransform.Get()})
        if (r) Engine::Tween::Scale(*r, 1.0f, d / 2).SetEase(Engine::Ease::OutSine).SetDelay(claimButtonOpenDelay);
    if (Engine::RectTransform* r = infoRect.Get()) {
        Engine::Tween t = Engine::Tween::Scale(*r, 1.0f, claimButtonOpenDuration).SetDelay(claimButtonOpenDelay);
        UiTweenUtil::EaseWith(t, claimButtonOpenCurve);
    }
    if (Engine::RectTransform* r = upgradeInfo.Get()) {
        Engine::Tween t = WidthTween(*r, static_cast<float>(popupOpenedWidth), d);
        UiTweenUtil::EaseWith(t, widgetExpandOpenCurve);
    }
}

void ActionProgressFloatingInfo::CloseUpgradeProgress() {
    if (!opened) return;
    opened = false;
    KillAnimations();
    // Closing sets no start values, so an interrupted opening shrinks from wherever it had got to.
    // The contents are gone after 0.125 s, halfway through the narrowing.
    if (Engine::Image* highlight = highlightImage.Get())
        AlphaTween(*highlight, 1.0f, CLOSE_FADE).SetEase(Engine::Ease::OutSine);
    for (Engine::RectTransform* r : {timerRectTransform.Get(), actionBtnTextRectTransform.Get(), infoRect.Get()})
        if (r) Engine::Tween::Scale(*r, 0.0f, CLOSE_FADE).SetEase(Engine::Ease::OutSine);
    if (Engine::RectTransform* r = upgradeInfo.Get())
        WidthTween(*r, static_cast<float>(popupClosedWidth), CLOSE_NARROW).SetEase(Engine::Ease::OutSine);
}

void ActionProgressFloatingInfo::Show(Engine::Component* c, bool visible) {
    // Process calls this every frame, so SetActive is reached only when the object's own flag
    // differs.
    if (c && c->gameObject()->activeSelf() != visible) c->gameObject()->SetActive(visible);
}

} // namespace Framework
