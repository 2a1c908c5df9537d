/*
 * Fills one pooled list cell from a DestructibleData record. Setup works from top to bottom: it
 * shows or hides the cell, sets the pictures, starts the staggered scale-in, then decides on the
 * tag.
 */
#include "gameplay/BreakableObjectCell.h"

#include "app/App.h"
#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "ui/UiTweenUtil.h"

namespace Framework {

void BreakableObjectCell::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f.Required("objectImage", objectImage);
    f("resourceIcon", resourceIcon);
    f("newTag", newTag);
    f("scaleCurve", scaleCurve);
}

void BreakableObjectCell::Setup(const DestructibleData* data, bool allowNewTag, int index, bool animate) {
    if (!data) {
        gameObject()->SetActive(false);
        return;
    }
    gameObject()->SetActive(true);
    if (objectImage) objectImage->SetSprite(data->Icon());
    if (resourceIcon) {
        auto* kind = dynamic_cast<ResourceBehaviour*>(data->destructiblePrefab.Get());
        ResourceConfig* resource = kind ? kind->resourceConfig.Get() : nullptr;
        // The sprite is set even when it is null, so a recycled cell does not keep the icon of its
        // previous kind.
        resourceIcon->SetSprite(resource ? resource->sprite.Get() : nullptr);
    }
    if (animate) {
        Engine::Transform& t = *transform();
        // A scale tween left from the cell's previous use would work against the new one.
        Engine::KillTweens(&t);
        t.SetLocalScale(Engine::Vector3(0.0f));
        // With index 3 the growth waits 0.27 s and ends 0.52 s after Setup.
        Engine::Tween tween =
            Engine::Tween::Scale(t, 1.0f, APPEAR_DURATION).SetDelay(static_cast<float>(index) * APPEAR_STAGGER);
        UiTweenUtil::EaseWith(tween, scaleCurve);
    }
    if (allowNewTag && newTag) {
        WeaponSystem* weapon = WeaponSystem::Instance();
        int level = weapon ? weapon->CurrentWeaponLevel() : 0;
        int checked = App::gameSaveData ? App::gameSaveData->lastWeaponLevelInfoChecked : 0;
        // With weapon level 4 and level 3 checked last, only kinds of level 4 get the tag; once 4
        // is checked, none do.
        newTag->SetActive(checked < level && data->Level() == level);
    }
}

} // namespace Framework
