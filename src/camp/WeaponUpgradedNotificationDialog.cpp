/*
 * Presents a weapon upgrade in two steps, the old level first and the new one when the weapon
 * animation raises OnUpgraded. OpenOver fills in the old values, and OnLevelUpdated replaces level
 * and picture, adds the new damage and starts the closing timer. WeaponSystem must already be at
 * the new level when the dialog opens, because the old one is derived from it.
 */
#include "camp/WeaponUpgradedNotificationDialog.h"

#include "app/Async.h"
#include "app/WeaponConfig.h"
#include "gameplay/BreakableObjectFilter.h"
#include "gameplay/WeaponSystem.h"
#include "gameplay/WeaponUpgradeAnimEvents.h"
#include "hud/ActionCompletedNotificationDialog.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace Framework {
namespace {
// Gives null when the weapon system, its config or the level is missing. Callers then skip damage
// and picture but still write the title.
WeaponUpgradeConfig* LevelConfig(int level) {
    WeaponSystem* weapon = WeaponSystem::Instance();
    WeaponConfig* config = weapon ? weapon->currentWeaponConfig() : nullptr;
    return config ? config->GetLevel(level) : nullptr;
}
} // namespace

void WeaponUpgradedNotificationDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f("titleLevel", titleLevel);
    f("oldDamage", oldDamage);
    f("newDamage", newDamage);
    f("weaponImage", weaponImage);
    f.Required("weaponUpgradeEvents", weaponUpgradeEvents);
    f("newObjectFilter", newObjectFilter);
}

void WeaponUpgradedNotificationDialog::OnInit() {
    if (WeaponUpgradeAnimEvents* events = weaponUpgradeEvents.Get())
        upgradedHandle = events->OnUpgraded.Add(this, &WeaponUpgradedNotificationDialog::OnLevelUpdated);
}

void WeaponUpgradedNotificationDialog::OnDestroy() {
    // The animated weapon may be destroyed before the dialog, so the reference is tested before
    // the handler is removed.
    if (WeaponUpgradeAnimEvents* events = weaponUpgradeEvents.Get(); events && upgradedHandle)
        events->OnUpgraded.Remove(upgradedHandle);
    upgradedHandle = 0;
    Dialog::OnDestroy();
}

void WeaponUpgradedNotificationDialog::BeforeOpen() {
    Dialog::BeforeOpen();
    // The filter gets -1 in place of a level until OnLevelUpdated passes the real one, so the new
    // kinds are not given away before the upgrade frame.
    if (newObjectFilter) newObjectFilter->Setup(-1, true);
}

void WeaponUpgradedNotificationDialog::OpenOver() {
    Dialog::OpenOver();
    WeaponSystem* weapon = WeaponSystem::Instance();
    // The level has already been raised: a weapon now at level 4 shows LEVEL3 here and LEVEL4
    // after the upgrade frame. Without a weapon system both steps show 0.
    int previous = weapon ? weapon->CurrentWeaponLevel() - 1 : 0;
    if (titleLevel) titleLevel->SetText(Engine::Format("LEVEL{0}", previous));
    if (WeaponUpgradeConfig* config = LevelConfig(previous)) {
        if (oldDamage) oldDamage->SetText(std::to_string(config->damage));
        if (weaponImage) weaponImage->SetSprite(config->weaponSprite.Get());
    }
    UIManager* ui = UIManager::Instance();
    if (auto* banner = ui ? ui->GetDialog<ActionCompletedNotificationDialog>() : nullptr) banner->HideNotification();
    // Without the animated weapon nothing would ever show the new level or close the dialog.
    if (!weaponUpgradeEvents) OnLevelUpdated();
}

void WeaponUpgradedNotificationDialog::OnLevelUpdated() {
    WeaponSystem* weapon = WeaponSystem::Instance();
    int level = weapon ? weapon->CurrentWeaponLevel() : 0;
    if (titleLevel) titleLevel->SetText(Engine::Format("LEVEL{0}", level));
    if (WeaponUpgradeConfig* config = LevelConfig(level)) {
        if (newDamage) newDamage->SetText(std::to_string(config->damage));
        if (weaponImage) weaponImage->SetSprite(config->weaponSprite.Get());
    }
    if (newObjectFilter) newObjectFilter->Setup(level, true);
    Engine::Ref<WeaponUpgradedNotificationDialog> self(this);
    Async::Delay(CLOSE_DELAY, [self] {
        // The dialog may have been closed or destroyed during the delay, so both are checked
        // before closing it.
        if (self && self->IsActive()) self->Close();
    });
}

} // namespace Framework
