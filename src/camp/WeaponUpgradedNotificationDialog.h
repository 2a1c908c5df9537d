// Shown when a claimed upgrade raised the weapon's level: the old level and damage, then, on
// the animated weapon's upgrade frame, the new ones and the kinds that just became breakable.
// It closes itself 3.5 s after that frame.
#pragma once

#include "ui/Dialog.h"

namespace Engine {
class Image;
class Text;
} // namespace Engine

namespace Framework {

class BreakableObjectFilter;
class WeaponUpgradeAnimEvents;

class WeaponUpgradedNotificationDialog : public Dialog {
public:
    static constexpr float CLOSE_DELAY = 3.5f; // seconds after the upgrade frame

    Engine::Text* TitleLevel() const { return titleLevel.Get(); }
    Engine::Text* NewDamage() const { return newDamage.Get(); }
    Engine::Text* OldDamage() const { return oldDamage.Get(); }
    BreakableObjectFilter* NewObjectFilter() const { return newObjectFilter.Get(); }

    // The upgrade frame: the new level, damage, picture and newly breakable kinds.
    void OnLevelUpdated();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void BeforeOpen() override;
    void OpenOver() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Text> titleLevel;
    Engine::Ref<Engine::Text> oldDamage;
    Engine::Ref<Engine::Text> newDamage;
    Engine::Ref<Engine::Image> weaponImage;
    Engine::Ref<WeaponUpgradeAnimEvents> weaponUpgradeEvents;
    Engine::Ref<BreakableObjectFilter> newObjectFilter;
    Engine::EventHandle upgradedHandle = 0;
};

} // namespace Framework
