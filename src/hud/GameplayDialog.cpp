// Sections: set-up · counters · weapon badge · reward offers · cinematics · flights into the
// display · flights out of the display
#include "hud/GameplayDialog.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/DatabaseConfig.h"
#include "app/Helper.h"
#include "app/LiveResources.h"
#include "app/ResourceConfig.h"
#include "app/Scene.h"
#include "app/ScenePools.h"
#include "app/WeaponConfig.h"
#include "cameras/CameraBehaviour.h"
#include "cameras/CinematicsService.h"
#include "gameplay/WeaponSystem.h"
#include "hud/CollectedResourceInfoWidget.h"
#include "hud/ResourceCurrency.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "publisher/Pallix.h"
#include "ui/IRewardAdButton.h"
#include "ui/TimerWidget.h"
#include "ui/UIManager.h"
#include "ui/UiTweenUtil.h"

#include <algorithm>

namespace Framework {

namespace {
constexpr const char* WEAPON_INFO_DIALOG = "Framework.WeaponInfoDialog";
// A counter hit by an arriving unit grows to 1.2 and returns to 1, 0.25 s in all.
constexpr float ARRIVAL_SCALE = 1.2f;
constexpr float ARRIVAL_GROW = 0.15f;  // seconds
constexpr float ARRIVAL_SHRINK = 0.1f; // seconds
constexpr float BADGE_PUNCH = 0.2f;    // on each axis
constexpr float BADGE_PUNCH_DURATION = 0.25f;
constexpr int BADGE_PUNCH_VIBRATO = 10;
// Caps the units drawn, not the amount paid: a cost of 50 shows 8 units.
constexpr int MAX_UNITS_PER_RESOURCE = 8;

Engine::Camera* MainCamera(const Engine::Component& c) {
    return c.world() ? Engine::Camera::Main(*c.world()) : nullptr;
}

// The gameplay camera: the camera rig's, else the main camera.
Engine::Camera* GameplayCamera(const Engine::Component& c) {
    if (CameraBehaviour* rig = CameraBehaviour::Instance())
        if (Engine::Camera* camera = rig->Camera()) return camera;
    return MainCamera(c);
}

// Declared here because MoveCurrencyUIToWorldPos calls it above its definition. The parameters are
// values and Refs, since the coroutine runs on after its caller has returned and references could
// dangle.
Engine::Routine FlyOut(Engine::Ref<GameplayDialog> self, std::vector<UpgradeResources> resources,
                       Engine::Ref<Engine::Transform> target, Engine::Action onCompleted);
} // namespace

// ---- set-up --------------------------------------------------------------------------------
void GameplayDialog::Construct(FloatingInfoPool* pool, Infrastructure::Services::ICinematicsService* cinematics) {
    floatingInfoPool = pool;
    // OnEnable subscribes to the cinematic events just when this is already set.
    cinematicsService = cinematics;
}

void GameplayDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("resourceInfoWidget", resourceInfoWidget);
    f.Required("currencyPool", currencyPool);
    f.Required("collectedCurrencyPool", collectedCurrencyPool);
    f.Required("weaponLevelTextRect", weaponLevelTextRect);
    f.Required("weaponLevelText", weaponLevelText);
    f.Required("weaponImage", weaponImage);
    f.Required("weaponInfoButton", weaponInfoButton);
    f("levelChangedDelay", levelChangedDelay);
    f.Required("defaultResourceTransform", defaultResourceTransform);
    f.Required("canvasGroup", canvasGroup);
    f("weaponButtonTutorialClickTrans", weaponButtonTutorialClickTrans);
    f("randomRewardButtons", randomRewardButtons);
    f("rewardTimers", rewardTimers);
}

void GameplayDialog::OnInit() {
    canvasRectTransform = UiTweenUtil::EnclosingCanvasRect(*this);
    Engine::Ref<GameplayDialog> self(this);

    if (DatabaseConfig* db = AppBase::Database()) {
        for (auto& config : db->resourcesConfigs) {
            if (!config) continue;
            std::string key = config->key;
            Resource* resource = App::GetResource(key);
            if (!resource) continue;
            // A resource the player holds gets its counter at once. One at 0 waits for its first
            // change, unless the list of known resources below brings it in.
            if (resource->Amount() > 0) {
                CheckResource(key);
            } else {
                // The counter appears with the first change; afterwards the handler finds it.
                Engine::EventHandle handle = resource->OnAmountChanged.Add([self, key](int, int) {
                    if (self) self->CheckResource(key);
                });
                // The handle is kept together with its resource, because Unsubscribe needs both to
                // remove the handler.
                amountSubscriptions.push_back({handle, resource});
            }
        }
    }
    if (App::gameSaveData) {
        // CheckResource hands each key to CheckKnownResources on this same record, so the loop
        // walks a copy that cannot change under it.
        std::vector<std::string> known = App::gameSaveData->knownResources;
        for (const std::string& key : known)
            CheckResource(key);
    }

    // The stored handle keeps a repeated set-up from adding a second click handler, which would
    // ask for the dialog twice.
    if (Button* button = weaponInfoButton.Get(); button && !weaponInfoClickHandle)
        weaponInfoClickHandle = button->OnClick.Add([] {
            if (UIManager* ui = UIManager::Instance()) ui->OpenDialog(WEAPON_INFO_DIALOG);
        });

    // Waits for the scene because StartWhenReady needs WeaponSystem::Instance(), which stays null
    // until that component's Awake.
    Scene::Ready([self] {
        if (self) self->StartWhenReady();
    });
}

void GameplayDialog::StartWhenReady() {
    // The first badge text appears without the level-up delay or the punch; later changes through
    // OnLevelUpdated use both.
    SetWeaponInfo(false, true);
    if (WeaponSystem* weapon = WeaponSystem::Instance(); weapon && !levelUpdatedHandle) {
        Engine::Ref<GameplayDialog> self(this);
        levelUpdatedHandle = weapon->OnLevelUpdated.Add([self] {
            if (self) self->SetWeaponInfo(true, false);
        });
    }
    for (auto& timer : rewardTimers)
        if (timer) timer->Init();
    RandomRewardAppear();
}

void GameplayDialog::Unsubscribe() {
    for (auto& s : amountSubscriptions) {
        auto* resource = static_cast<Resource*>(s.counter);
        // The stored pointer is raw, so the resource is confirmed as live before it is touched.
        if (LiveResources::IsLive(resource)) resource->OnAmountChanged.Remove(s.handle);
    }
    amountSubscriptions.clear();
    if (WeaponSystem* weapon = WeaponSystem::Instance(); weapon && levelUpdatedHandle)
        weapon->OnLevelUpdated.Remove(levelUpdatedHandle);
    // Handles go back to 0 so that a second call removes nothing and a later set-up can subscribe
    // again.
    levelUpdatedHandle = 0;
    if (Button* button = weaponInfoButton.Get(); button && weaponInfoClickHandle)
        button->OnClick.Remove(weaponInfoClickHandle);
    weaponInfoClickHandle = 0;
}

void GameplayDialog::OnDestroy() {
    Unsubscribe();
    Dialog::OnDestroy();
}

// ---- counters ------------------------------------------------------------------------------
CollectedResourceInfoWidget* GameplayDialog::FindCounter(const std::string& key) const {
    for (auto& counter : resourcesInfoWidgets)
        if (counter && counter->Key() == key) return counter.Get();
    return nullptr;
}

void GameplayDialog::CheckResource(const std::string& resourceKey) {
    // Makes the call repeatable: the amount check, the change handler and the list of known
    // resources can all ask for the same key, and just the first creates a counter.
    if (FindCounter(resourceKey)) return;
    GameObjectPool* pool = collectedCurrencyPool.Get();
    CollectedResourceInfoWidget* counter = pool ? pool->Take<CollectedResourceInfoWidget>() : nullptr;
    if (!counter) {
        Engine::Log::Error("GameplayDialog " + GetName() + ": no counter for " + resourceKey +
                               " (the collectedCurrencyPool holds no CollectedResourceInfoWidget)",
                           this);
        return;
    }
    // Creation order is display order, whatever the pool's order of free items.
    counter->transform()->SetAsLastSibling();
    resourcesInfoWidgets.emplace_back(counter);
    // Init stores the key that FindCounter compares, so later calls for this resource find the
    // counter.
    counter->Init(resourceKey);
    // The game is saved just when CheckKnownResources returns true, not for each counter created.
    if (App::gameSaveData && App::gameSaveData->CheckKnownResources(resourceKey)) App::SaveGame();
}

// ---- weapon badge --------------------------------------------------------------------------
void GameplayDialog::SetWeaponInfo(bool puchScale, bool instant) {
    Engine::Ref<GameplayDialog> self(this);
    // Even the instant case goes through Delay, with 0 seconds. The level is read inside the
    // callback, so the badge shows the level held at that time rather than at the call.
    Async::Delay(instant ? 0.0f : levelChangedDelay, [self, puchScale] {
        if (!self) return;
        WeaponSystem* weapon = WeaponSystem::Instance();
        if (!weapon) return;
        CurrentWeaponInfo current = weapon->CurrentWeapon();
        if (Engine::Text* text = self->weaponLevelText.Get()) text->SetText(Engine::Format("LVL {0}", current.level));
        // Without a config for the level the old picture stays while the text still changes.
        if (Engine::Image* image = self->weaponImage.Get(); image && current.levelConfig)
            image->SetSprite(current.levelConfig->weaponSprite.Get());
        if (Engine::RectTransform* rect = self->weaponLevelTextRect.Get(); rect && puchScale)
            Engine::Tween::PunchScale(*rect, Engine::Vector3(BADGE_PUNCH), BADGE_PUNCH_DURATION, BADGE_PUNCH_VIBRATO,
                                      1.0f)
                .SetEase(Engine::Ease::InOutSine);
    });
}

// ---- reward offers -------------------------------------------------------------------------
void GameplayDialog::RandomRewardAppear() {
    Engine::Ref<GameplayDialog> self(this);
    // Read again in each round, so a changed remote value takes effect from the next wait.
    float interval = static_cast<float>(PallixSpace::Pallix::remoteConfig().doubleRewardAppearInterval);
    Async::Delay(interval, [self] {
        // This return ends the chain: once the dialog is gone, no further round is scheduled.
        if (!self) return;
        // Before the tutorial is completed the round passes without an offer, but the next one is
        // still scheduled below.
        if (App::gameSaveData && App::gameSaveData->tutorialCompleted && !self->randomRewardButtons.empty()) {
            auto& pick =
                self->randomRewardButtons[Engine::Random::Range(0, static_cast<int>(self->randomRewardButtons.size()))];
            if (IRewardAdButton* button = pick.Get()) button->Show();
        }
        self->RandomRewardAppear();
    });
}

// ---- cinematics ----------------------------------------------------------------------------
void GameplayDialog::Hide() {
    // Alpha hides the display while the object stays active. Deactivating it would run OnDisable,
    // which removes the handler for the cinematic's end, and Show would not be called.
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0.0f);
}

void GameplayDialog::Show() {
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
}

void GameplayDialog::OnEnable() {
    // The start handle stands for both subscriptions, as they are added and removed together; a
    // second enable without a disable adds nothing.
    if (!cinematicsService || cinematicStartHandle) return;
    Engine::Ref<GameplayDialog> self(this);
    cinematicStartHandle = cinematicsService->OnIntroCinematicStart().Add([self] {
        if (self) self->Hide();
    });
    cinematicEndHandle = cinematicsService->OnIntroCinematicEnd().Add([self] {
        if (self) self->Show();
    });
}

void GameplayDialog::OnDisable() {
    if (!cinematicsService) return;
    if (cinematicStartHandle) cinematicsService->OnIntroCinematicStart().Remove(cinematicStartHandle);
    if (cinematicEndHandle) cinematicsService->OnIntroCinematicEnd().Remove(cinematicEndHandle);
    // Zeroed so that the next OnEnable subscribes again.
    cinematicStartHandle = cinematicEndHandle = 0;
}

// ---- flights into the display ----------------------------------------------------------------
Engine::Vector2 GameplayDialog::ConvertWorldPositionToCanvasPosition(Engine::Vector3 worldPosition,
                                                                     const Engine::RectTransform* canvasRect) const {
    Engine::Camera* camera = GameplayCamera(*this);
    // Without a camera or canvas the result is the canvas centre, the origin of these coordinates.
    if (!camera || !canvasRect) return Engine::Vector2(0.0f);
    Engine::Vector3 viewport = camera->WorldToViewportPoint(worldPosition);
    Engine::Rect rect = canvasRect->rect();
    // Viewport values run from 0 to 1 from a corner, while the result is measured from the centre.
    // On a 1080 by 1920 canvas, (0.75, 0.5) becomes (810 - 540, 960 - 960) = (270, 0).
    return {viewport.x * rect.width - rect.width * 0.5f, viewport.y * rect.height - rect.height * 0.5f};
}

void GameplayDialog::MoveCurrencyWorldToUIPos(Engine::Vector3 worldPos, const std::string& key,
                                              Engine::Action onCompleted, float duration) {
    ResourceConfig* config = LiveResources::FindConfig(key);
    GameObjectPool* pool = currencyPool.Get();
    ResourceCurrency* unit = pool ? pool->Take<ResourceCurrency>() : nullptr;
    if (!config || !unit) {
        // Without the flight the unit still reaches the player.
        Engine::Log::Error("GameplayDialog " + GetName() + ": can't fly " + key +
                               (config ? " (the currencyPool holds no ResourceCurrency)" : " (no such resource)"),
                           this);
        // Callers can put the actual gain in onCompleted, so it must run even when nothing flies.
        if (onCompleted) onCompleted();
        return;
    }
    CollectedResourceInfoWidget* counter = FindCounter(config->key);
    if (Engine::RectTransform* rect = unit->RectTransform())
        rect->SetAnchoredPosition(ConvertWorldPositionToCanvasPosition(worldPos, canvasRectTransform.Get()));

    // A resource without a counter yet, such as one still at 0, flies to the default spot instead.
    Engine::Transform* target = counter ? counter->transform() : defaultResourceTransform.Get();
    // Taken after the unit was placed, so with no target at all it ends where it started. The
    // position is sampled once and the flight does not follow a counter that moves.
    Engine::Vector3 targetPos = target ? target->position() : unit->transform()->position();
    // The target may be destroyed during the flight; the pulse is then skipped, but onCompleted
    // still runs.
    Engine::Ref<Engine::Transform> targetRef(target);
    unit->Setup(config->sprite.Get(), duration, Engine::Vector2(targetPos.x, targetPos.y),
                [targetRef, onCompleted = std::move(onCompleted)] {
                    if (Engine::Transform* t = targetRef.Get()) {
                        // Units can land in quick succession. Each arrival replaces the pulse in
                        // progress, and since the last step goes to exactly 1, the counter does
                        // not keep growing.
                        Engine::KillTweens(t, false);
                        Engine::Sequence::Create()
                            .Append(Engine::Tween::Scale(*t, ARRIVAL_SCALE, ARRIVAL_GROW))
                            .Append(Engine::Tween::Scale(*t, 1.0f, ARRIVAL_SHRINK))
                            .SetTarget(t);
                    }
                    if (onCompleted) onCompleted();
                });
}

// ---- flights out of the display ------------------------------------------------------------
Engine::Vector3 GameplayDialog::SpawnPointForCounter(const CollectedResourceInfoWidget& counter) const {
    // A counter without an icon image uses its own position.
    Engine::Transform* icon = counter.ResourceImage() ? counter.ResourceImage()->transform() : counter.transform();
    Engine::Vector3 iconPos = icon->position();
    Engine::Vector3 viewport;
    UIManager* ui = UIManager::Instance();
    if (Engine::Camera* uiCamera = ui ? ui->UICamera() : nullptr) {
        viewport = uiCamera->WorldToViewportPoint(iconPos);
    } else {
        // Overlay canvases have no camera: their world units are screen pixels.
        const Engine::World* w = world();
        // The lower limit of 1 avoids a division by zero when the screen has no size yet.
        float width = w ? static_cast<float>(std::max(1, w->screen.width)) : 1.0f;
        float height = w ? static_cast<float>(std::max(1, w->screen.height)) : 1.0f;
        // An icon at pixel (540, 1728) on a 1080 by 1920 screen becomes (0.5, 0.9), the same 0 to
        // 1 range the UI camera would give.
        viewport = {iconPos.x / width, iconPos.y / height, 0.0f};
    }
    Engine::Camera* camera = MainCamera(*this);
    if (!camera) return Engine::Vector3(0.0f);
    Engine::Ray ray = camera->ViewportPointToRay(viewport);
    // Puts the start point on the view ray through the icon, so the unit seems to leave the
    // counter; resourceSpawnPos sets how far along the ray it lies.
    return ray.origin + ray.direction * static_cast<float>(resourceSpawnPos);
}

Engine::Routine GameplayDialog::MoveCurrencyUIToWorldPos(std::vector<UpgradeResources> resources,
                                                         Engine::Transform* target, Engine::Action onCompleted) {
    // The raw pointers become Refs here, before the routine first suspends, so it can tell later
    // whether the dialog or the target is gone.
    return FlyOut(Engine::Ref<GameplayDialog>(this), std::move(resources), Engine::Ref<Engine::Transform>(target),
                  std::move(onCompleted));
}

namespace {
Engine::Routine FlyOut(Engine::Ref<GameplayDialog> self, std::vector<UpgradeResources> resources,
                       Engine::Ref<Engine::Transform> target, Engine::Action onCompleted) {
    for (const UpgradeResources& entry : resources) {
        // Tested on every pass, because the dialog or the target may disappear while the routine
        // waits. The target's position is read afresh for each resource.
        if (self && target && entry.resource) self->SendUnits(*entry.resource, entry.amount, target->position());
        // Spreads the work out: three kinds of resource start in three successive frames.
        co_await Engine::NextFrame{};
    }
    // Runs one frame after the last units were sent, without waiting for them to land, and also
    // when the dialog or target has gone. An empty list gets here without a wait.
    if (onCompleted) onCompleted();
}
} // namespace

void GameplayDialog::SendUnits(ResourceConfig& resource, int amount, Engine::Vector3 targetPos) {
    // An amount of 0 still shows 1 unit, 5 shows 5 and 50 shows 8.
    int units = std::clamp(amount, 1, MAX_UNITS_PER_RESOURCE);
    for (int i = 0; i < units; ++i) {
        ResourceCurrency* unit = floatingInfoPool ? floatingInfoPool->Take<ResourceCurrency>() : nullptr;
        if (!unit) {
            Engine::Log::Error("GameplayDialog " + GetName() + ": the FloatingInfoPool holds no ResourceCurrency",
                               this);
            // Gives up on the remaining units too, so an empty pool logs one error per resource
            // rather than up to 8.
            return;
        }
        CollectedResourceInfoWidget* counter = FindCounter(resource.key);
        if (!counter) {
            Engine::Log::Error("GameplayDialog " + GetName() + ": no counter of " + resource.key + " to pay from",
                               this);
            // The unit is already taken from the pool but has no start point, so it is switched
            // off rather than left idle in view.
            unit->gameObject()->SetActive(false);
            return;
        }
        // The unit is moved to the counter before Setup gives it its destination. The units of one
        // call share the same targetPos, fixed when SendUnits was called.
        unit->transform()->SetPosition(SpawnPointForCounter(*counter));
        unit->Setup(resource.sprite.Get(), targetPos);
    }
}

} // namespace Framework
