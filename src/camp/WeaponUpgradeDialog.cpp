/*
 * Builds the upgrade panel from the weapon's next level and the amounts held in ResourceLedger.
 * OpenOver runs Setup, which fills the cost list, sizes the panel, refreshes the upgrade button
 * and prepares the ad offer. WatchAd raises OnRewardWatched with the ad's result; the handler left
 * there by SetupRewardAd credits the offered amount, saves and runs Setup again, so the costs and
 * the next offer follow the new amounts.
 */
#include "camp/WeaponUpgradeDialog.h"

#include "app/App.h"
#include "app/AppBase.h"
#include "app/Async.h"
#include "app/DatabaseConfig.h"
#include "app/DecorationConfig.h"
#include "app/GameObjectPool.h"
#include "app/LiveResources.h"
#include "app/ResourceConfig.h"
#include "app/ResourceLedger.h"
#include "app/WeaponConfig.h"
#include "camp/BuildingBehaviour.h"
#include "camp/CampBehaviour.h"
#include "gameplay/GameFeedback.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "publisher/Pallix.h"
#include "ui/Button.h"
#include "ui/ResourceInfoWidget.h"

#include <algorithm>
#include <cmath>

namespace Framework {

// For 40 units at 25 percent the share is 10. For 5 units at 50 percent it is 2.5, which rounds to
// the even 2, and for 3 units at 10 percent it is 0.3, which rounds to 0 and is lifted to 1.
int WeaponUpgradeDialog::RewardAmount(int required, int percent) {
    float share = static_cast<float>(required) / 100.0f * static_cast<float>(percent);
    // Halves to even, as the default rounding mode does.
    auto amount = static_cast<int>(std::nearbyint(share));
    return amount < 2 ? 1 : amount;
}

// The initial height already has room for two entries, so their share is taken off again. From
// 400, one or two entries stay at 400, three give 400 + 255 - 170 = 485, and ten would give 1080
// but stop at 1000. The outer max wins over the cap when the initial height itself exceeds it.
float WeaponUpgradeDialog::PanelHeight(float minHeight, int entries) {
    return std::max(minHeight,
                    std::min(minHeight + ENTRY_HEIGHT * static_cast<float>(entries) - 2 * ENTRY_HEIGHT, MAX_HEIGHT));
}

void WeaponUpgradeDialog::Fields(Engine::FieldVisitor& f) {
    FloatingDialog::Fields(f);
    f("weaponImage", weaponImage);
    f("levelText", levelText);
    f.Required("resourceWidgetPool", resourceWidgetPool);
    f.Required("upgradeButton", upgradeButton);
    f("upgradeRect", upgradeRect);
    f("tutorialClickTransform", tutorialClickTransform);
    f("contentHolder", contentHolder);
    f("contentCommingSoon", contentCommingSoon);
    f("watchAdButton", watchAdButton);
    f("rewardText", rewardText);
    f("rewardIcon", rewardIcon);
}

void WeaponUpgradeDialog::OnInit() {
    FloatingDialog::OnInit();
    // Measured once, before Setup first resizes the panel. Reading it again later would take an
    // enlarged height as the minimum, and the panel would keep growing from one set-up to the
    // next.
    if (upgradeRect) upgradeRectMinYSize = upgradeRect->sizeDelta().y;
    Engine::Ref<WeaponUpgradeDialog> self(this);
    if (upgradeButton)
        upgradeClickHandle = upgradeButton->OnClick.Add([self] {
            if (self) self->OnUpgradeClicked();
        });
    if (watchAdButton)
        adClickHandle = watchAdButton->OnClick.Add([self] {
            if (self) self->WatchAd();
        });
    resourcesHandle = App::OnAnyResourceChanged.Add([self] {
        if (self) self->SetUpgradeButton();
    });
}

// The resource event is shared through App and outlives this dialog, so its handler has to be
// taken off here. rewardHandle needs no such step, because OnRewardWatched is a member and goes
// away with the dialog.
void WeaponUpgradeDialog::OnDestroy() {
    if (resourcesHandle) App::OnAnyResourceChanged.Remove(resourcesHandle);
    if (upgradeButton && upgradeClickHandle) upgradeButton->OnClick.Remove(upgradeClickHandle);
    if (watchAdButton && adClickHandle) watchAdButton->OnClick.Remove(adClickHandle);
    resourcesHandle = upgradeClickHandle = adClickHandle = 0;
    FloatingDialog::OnDestroy();
}

void WeaponUpgradeDialog::OpenOver() {
    FloatingDialog::OpenOver();
    Setup();
}

void WeaponUpgradeDialog::Setup() {
    WeaponSystem* weapon = WeaponSystem::Instance();
    DatabaseConfig* db = AppBase::Database();
    if (!weapon || !db || db->weapons.empty() || !db->weapons[0]) return;
    int level = weapon->CurrentWeaponLevel();
    // At the highest level there is no next cost to show, so the method only switches the content
    // and returns before the pool, the button or the ad is touched.
    bool highest = db->weapons[0]->MaxLevel() == level;
    if (contentHolder) contentHolder->SetActive(!highest);
    if (contentCommingSoon) contentCommingSoon->SetActive(highest);
    if (highest) return;

    SetUpgradeButton();
    SetupRewardAd();
    // Setup runs at every opening and after every reward, so the widgets of the previous run are
    // cleared before new ones are taken.
    if (resourceWidgetPool) resourceWidgetPool->DisableAll();
    int next = level + 1;
    WeaponConfig* config = weapon->currentWeaponConfig();
    WeaponUpgradeConfig* nextConfig = config ? config->GetLevel(next) : nullptr;
    if (!nextConfig) return;
    if (weaponImage) weaponImage->SetSprite(nextConfig->weaponSprite.Get());
    if (levelText) levelText->SetText(Engine::Format("LVL {0}", next));
    DecorationConfig* colours = db->decorationConfig.Get();
    int entries = 0;
    for (const UpgradeResources& cost : nextConfig->upgradeResources) {
        if (!cost.resource || !resourceWidgetPool) continue;
        ResourceInfoWidget* widget = resourceWidgetPool->Take<ResourceInfoWidget>();
        if (!widget) break;
        ++entries;
        // The sprite of the live resource list comes first; the config referenced by the cost is
        // the fallback when the key is not listed there.
        ResourceConfig* listed = LiveResources::FindConfig(cost.resource->key);
        Engine::Sprite* sprite = listed ? listed->sprite.Get() : cost.resource->sprite.Get();
        // Holding exactly the cost counts as enough: 10 held of 10 is green, 9 is red.
        bool short_ = ResourceLedger::Amount(cost.resource->key) < cost.amount;
        Engine::Color colour = colours ? (short_ ? colours->red : colours->green)
                                       : (short_ ? Engine::Color{1, 0, 0, 1} : Engine::Color{0, 1, 0, 1});
        widget->Setup(sprite, cost.amount, colour);
    }
    // Sized by the widgets actually placed, so skipped costs leave no gap. The width is kept.
    if (Engine::RectTransform* rect = upgradeRect.Get())
        rect->SetSizeDelta({rect->sizeDelta().x, PanelHeight(upgradeRectMinYSize, entries)});
}

void WeaponUpgradeDialog::SetUpgradeButton() {
    Engine::Ref<WeaponUpgradeDialog> self(this);
    Async::SkipFrame([self] {
        if (!self || !self->upgradeButton) return;
        // The target is looked up after the skipped frame, so the button follows the building set
        // by then. A target that is not a CampBehaviour leaves the button as it is.
        if (auto* camp = dynamic_cast<CampBehaviour*>(self->target.Get()))
            self->upgradeButton->SetInteractable(camp->CanPerformAction());
    });
}

void WeaponUpgradeDialog::OnUpgradeClicked() {
    auto* building = dynamic_cast<BuildingBehaviour*>(target.Get());
    // The button's state is set a frame late, so the click asks the building again before
    // starting.
    if (building && building->CanPerformAction()) building->StartAction();
}

// Offers the ad only if one is available and at least one cost of the next level is not covered.
// Without a next level nothing counts as missing, and the button is hidden as well.
void WeaponUpgradeDialog::SetupRewardAd() {
    Button* button = watchAdButton.Get();
    if (!button) return;
    bool available = PallixSpace::Pallix::RewardedAvailable(REWARD_PLACEMENT);
    button->gameObject()->SetActive(available);
    if (!available) return;
    WeaponSystem* weapon = WeaponSystem::Instance();
    WeaponConfig* config = weapon ? weapon->currentWeaponConfig() : nullptr;
    WeaponUpgradeConfig* next = config ? config->GetLevel(weapon->CurrentWeaponLevel() + 1) : nullptr;
    std::vector<UpgradeResources> missing;
    if (next)
        for (const UpgradeResources& cost : next->upgradeResources)
            if (cost.resource && cost.amount > ResourceLedger::Amount(cost.resource->key)) missing.push_back(cost);
    if (missing.empty()) {
        button->gameObject()->SetActive(false);
        return;
    }
    // The list is not empty here, and the upper bound has to be exclusive, since size() is no
    // valid index.
    UpgradeResources chosen = missing[Engine::Random::Range(0, static_cast<int>(missing.size()))];
    // The percentage applies to the full cost, not to what is still lacking: with 30 held of 40
    // and 25 percent, the offer is 10.
    int amount = RewardAmount(chosen.amount, PallixSpace::Pallix::remoteConfig().craftRewardResourcePercent);
    if (rewardIcon) rewardIcon->SetSprite(chosen.resource->sprite.Get());
    if (rewardText) rewardText->SetText(Engine::Format("+{0}", amount));

    // Only the latest offer may stay subscribed. If earlier handlers were kept, one watched ad
    // would pay out every offer made since the dialog was created.
    if (rewardHandle) OnRewardWatched.Remove(rewardHandle);
    Engine::Ref<WeaponUpgradeDialog> self(this);
    std::string key = chosen.resource->key;
    // Key and amount are captured by value, so the player receives exactly what the text promised,
    // even if the costs have changed in the meantime.
    rewardHandle = OnRewardWatched.Add([self, key, amount](bool watched) {
        if (!watched || !self) return;
        PlayerBehaviour* player = PlayerBehaviour::Instance();
        // Only the redraw depends on the dialog. The gain and the save also go through if it is
        // destroyed during the flight, and the save comes after the gain so that it includes it.
        auto credit = [self, key, amount] {
            ResourceLedger::Gain(key, amount);
            App::SaveGame();
            if (self) self->Setup();
        };
        // There is no starting point for the flight without a player, so the reward is credited
        // directly.
        if (!player) {
            credit();
            return;
        }
        GameFeedback::FlyToHud(player->transform()->position() + Engine::Vector3(0, 1, 0), key, REWARD_FLIGHT, credit);
    });
}

void WeaponUpgradeDialog::WatchAd() {
    Engine::Ref<WeaponUpgradeDialog> self(this);
    PallixSpace::Pallix::ShowRewarded(REWARD_PLACEMENT, [self](bool watched) {
        if (!self) return;
        self->OnRewardWatched.Raise(watched);
        // The button disappears whether or not the ad was watched to the end; a later Setup
        // decides afresh whether to show it.
        if (self->watchAdButton) self->watchAdButton->gameObject()->SetActive(false);
    });
}

} // namespace Framework
