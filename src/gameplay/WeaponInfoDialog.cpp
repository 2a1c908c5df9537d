/*
 * Fills the weapon screen from WeaponSystem each time it opens. BeforeOpen takes one
 * CurrentWeaponInfo for the picture, level and damage, then hands the level to
 * PopulateDestructibles, which refills the pooled cells and records the level in the save. Two
 * numbers decide whether the list is rebuilt: lastCheckedLevel in this dialog and
 * lastWeaponLevelInfoChecked in the save. SetCloseButtonActive works apart from that path and
 * touches just the button's alpha.
 */
#include "gameplay/WeaponInfoDialog.h"

#include "app/App.h"
#include "app/AppBase.h"
#include "app/DatabaseConfig.h"
#include "app/GameObjectPool.h"
#include "app/WeaponConfig.h"
#include "audio/AudioManager.h"
#include "audio/Sounds.h"
#include "gameplay/BreakableObjectCell.h"
#include "gameplay/BreakableObjectFilter.h"
#include "gameplay/WeaponSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UiSounds.h"

namespace Framework {

void WeaponInfoDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f("levelText", levelText);
    f("damageText", damageText);
    f("weaponImage", weaponImage);
    f("tutorialClickTransform", tutorialClickTransform);
    f("dimImage", dimImage);
    f("backgroundImage", backgroundImage);
    f("tutorialText", tutorialText);
    f("closeButtonImage", closeButtonImage);
    f.Required("destructiblePool", destructiblePool);
}

void WeaponInfoDialog::BeforeOpen() {
    Dialog::BeforeOpen();
    WeaponSystem* weapon = WeaponSystem::Instance();
    if (!weapon) return;
    CurrentWeaponInfo current = weapon->CurrentWeapon();
    // levelConfig is null when the config has no entry for the level; the picture and the damage
    // then keep what they showed before, while the level text still changes.
    if (weaponImage && current.levelConfig) weaponImage->SetSprite(current.levelConfig->weaponSprite.Get());
    if (levelText) levelText->SetText(Engine::Format("LEVEL {0}", current.level));
    if (damageText && current.levelConfig) damageText->SetText(std::to_string(current.levelConfig->damage));
    PopulateDestructibles(current.level);
}

void WeaponInfoDialog::OpenOver() {
    Dialog::OpenOver();
    OrrinAudio::AudioManager* audio = OrrinAudio::AudioManager::Instance();
    if (OrrinAudio::Sounds* sounds = audio ? audio->Sfx() : nullptr) UiSounds::Play(sounds->toolInfoPopUp.Get());
}

void WeaponInfoDialog::PopulateDestructibles(int level) {
    if (level == lastCheckedLevel || !App::gameSaveData) return;
    int& checked = App::gameSaveData->lastWeaponLevelInfoChecked;
    // The list is final once the save already held this level. With 2 saved and level 3, the first
    // opening builds the list and saves 3, the second rebuilds it and sets lastCheckedLevel to 3,
    // and the third returns at the top.
    if (checked >= level) lastCheckedLevel = level;
    if (GameObjectPool* pool = destructiblePool.Get()) {
        pool->DisableAll();
        std::vector<DestructibleData> kinds;
        if (DatabaseConfig* db = AppBase::Database()) kinds = db->GetDestructibles(level);
        int index = 0;
        for (const DestructibleData* kind : DistinctByIcon(kinds))
            if (auto* cell = pool->Take<BreakableObjectCell>()) cell->Setup(kind, true, index++, false);
    }
    if (level != checked) {
        checked = level;
        App::SaveGame();
    }
}

void WeaponInfoDialog::SetCloseButtonActive(bool active) {
    Engine::Image* image = closeButtonImage.Get();
    if (!image) return;
    // A fade still running would go on writing alpha over the value set here; SetTarget below ties
    // the fade to the image so that this call finds it.
    Engine::KillTweens(image);
    Engine::Color c = image->GetColor();
    if (!active) {
        c.a = 0.0f;
        image->SetColor(c);
        return;
    }
    Engine::Ref<Engine::Image> ref(image);
    Engine::Tween::To([ref] { return ref ? ref->GetColor().a : 1.0f; },
                      [ref](float a) {
                          if (!ref) return;
                          // The colour is read again at each step, so the fade changes alpha
                          // alone.
                          Engine::Color col = ref->GetColor();
                          col.a = a;
                          ref->SetColor(col);
                      },
                      1.0f, CLOSE_BUTTON_FADE)
        .SetEase(Engine::Ease::InSine)
        .SetTarget(image);
}

} // namespace Framework
