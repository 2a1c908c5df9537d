// The on-foot HUD: one counter per resource the player has met (in the order they were met),
// the weapon badge with its level, the weapon-info button, the random reward-ad offers and the
// boost timers. It also flies the currency: a collected unit flies from the world to its counter
// before the caller credits it; a payment sends units from the counters to a building.
//
// Counter order: resources held at start in database order, then known resources at 0 in the
// order they were first met, then further resources as they are first gained.
#pragma once

#include "gameplay/ICurrencyFlights.h"
#include "platform/core/Math.h"
#include "platform/routines/Routine.h"
#include "ui/Dialog.h"

#include <string>
#include <vector>

namespace Engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace Engine

namespace Framework {

namespace Infrastructure::Services {
class ICinematicsService;
}
class CollectedResourceInfoWidget;
class FloatingInfoPool;
class GameObjectPool;
class IRewardAdButton;
class ResourceConfig;
class TimerWidget;
struct UpgradeResources;

class GameplayDialog : public Dialog, public ICurrencyFlights {
public:
    // Distance (world units along the main camera's view ray) at which a unit leaving the
    // display enters the world.
    static constexpr int resourceSpawnPos = 20;

    void Construct(FloatingInfoPool* floatingInfoPool, Infrastructure::Services::ICinematicsService* cinematicsService);

    // Creates the counter of `resourceKey` unless it exists; a key met for the first time is
    // added to the known resources and the game record is stored.
    void CheckResource(const std::string& resourceKey);
    // After levelChangedDelay (0 when instant) the badge shows the current weapon's level and
    // picture; puchScale punches the level text.
    void SetWeaponInfo(bool puchScale, bool instant);
    // Every doubleRewardAppearInterval seconds, once the tutorial is done, one reward button
    // picked at random is offered.
    void RandomRewardAppear();
    void Hide();
    void Show();

    // One unit flies from worldPos to the counter of `key` (or defaultResourceTransform); the
    // counter pulses and onCompleted runs at arrival. The caller credits the unit there.
    void MoveCurrencyWorldToUIPos(Engine::Vector3 worldPos, const std::string& key, Engine::Action onCompleted,
                                  float duration) override;
    // Units of each listed resource (amount clamped to 1..8) fly from their counters to
    // `target`, one listed resource per frame; then onCompleted. Start it on the caller.
    Engine::Routine MoveCurrencyUIToWorldPos(std::vector<UpgradeResources> resources, Engine::Transform* target,
                                             Engine::Action onCompleted);
    // One listed resource of a payment: amount clamped to 1..8 units leave its counter for
    // targetPos (a step of the routine above).
    void SendUnits(ResourceConfig& resource, int amount, Engine::Vector3 targetPos);
    // The gameplay camera's viewport position of worldPosition, relative to the canvas centre.
    Engine::Vector2 ConvertWorldPositionToCanvasPosition(Engine::Vector3 worldPosition,
                                                         const Engine::RectTransform* canvasRectTransform) const;

    Engine::CanvasGroup* ResourceInfoWidget() const { return resourceInfoWidget.Get(); }
    Button* WeaponInfoButton() const { return weaponInfoButton.Get(); }
    Engine::Transform* WeaponButtonTutorialClickTrans() const { return weaponButtonTutorialClickTrans.Get(); }
    const std::vector<Engine::Ref<CollectedResourceInfoWidget>>& ResourcesInfoWidgets() const {
        return resourcesInfoWidgets;
    }
    // The first counter of `key`, or null.
    CollectedResourceInfoWidget* FindCounter(const std::string& key) const;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct AmountSubscription {
        Engine::EventHandle handle = 0;
        void* counter = nullptr; // a live Resource of the application
    };
    void StartWhenReady();
    void Unsubscribe();
    Engine::Vector3 SpawnPointForCounter(const CollectedResourceInfoWidget& counter) const;

    Engine::Ref<Engine::CanvasGroup> resourceInfoWidget;
    Engine::Ref<GameObjectPool> currencyPool;
    Engine::Ref<GameObjectPool> collectedCurrencyPool;
    Engine::Ref<Engine::RectTransform> weaponLevelTextRect;
    Engine::Ref<Engine::Text> weaponLevelText;
    Engine::Ref<Engine::Image> weaponImage;
    Engine::Ref<Button> weaponInfoButton;
    float levelChangedDelay = 0.5f; // seconds
    Engine::Ref<Engine::RectTransform> defaultResourceTransform;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    Engine::Ref<Engine::Transform> weaponButtonTutorialClickTrans;
    std::vector<Engine::Ref<IRewardAdButton>> randomRewardButtons;
    std::vector<Engine::Ref<TimerWidget>> rewardTimers;
    Engine::Ref<FloatingInfoPool> floatingInfoPool;
    Engine::Ref<Engine::RectTransform> canvasRectTransform;
    Infrastructure::Services::ICinematicsService* cinematicsService = nullptr; // the scene container's
    std::vector<Engine::Ref<CollectedResourceInfoWidget>> resourcesInfoWidgets;

    std::vector<AmountSubscription> amountSubscriptions;
    Engine::EventHandle weaponInfoClickHandle = 0;
    Engine::EventHandle levelUpdatedHandle = 0;
    Engine::EventHandle cinematicStartHandle = 0, cinematicEndHandle = 0;
};

} // namespace Framework
