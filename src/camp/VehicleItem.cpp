/*
 * Shows the state of one part and turns a click on its button into a placement. Setup binds the
 * row to a vehicle and a part key, and Refresh draws all that depends on the counts. The row
 * stores neither count: Setup is handed them, while BounceItem asks the vehicle for them again by
 * key. A click goes through PlaceItems, which either refuses or passes the key on to the vehicle.
 */
#include "camp/VehicleItem.h"

#include "app/DecorationConfig.h"
#include "app/ResourceConfig.h"
#include "camp/BikePartConfig.h"
#include "camp/VehicleBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/Button.h"
#include "ui/Refusal.h"

namespace Framework {

void VehicleItem::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("completedBackground", completedBackground);
    f("completedOutline", completedOutline);
    f("uncompletedBackground", uncompletedBackground);
    f("uncompletedOutline", uncompletedOutline);
    f("tableImage", tableImage);
    f("outlineImage", outlineImage);
    f("itemBackground", itemBackground);
    f("itemImage", itemImage);
    f.Required("collectedAmountText", collectedAmountText);
    f("itemImageRect", itemImageRect);
    f("checkmarkRect", checkmarkRect);
    f("defaultSprite", defaultSprite);
    f("nonInteractableSprite", nonInteractableSprite);
    f.Required("fixButton", fixButton);
    f("buttonImage", buttonImage);
}

void VehicleItem::Awake() {
    if (Button* button = fixButton.Get()) {
        Engine::Ref<VehicleItem> self(this);
        clickHandle = button->OnClick.Add([self] {
            if (self) self->PlaceItems();
        });
    }
}

void VehicleItem::OnDestroy() {
    if (clickHandle && fixButton) fixButton->OnClick.Remove(clickHandle);
    clickHandle = 0;
}

// The button still takes clicks while it shows nonInteractableSprite, because Refresh swaps only
// the picture. The check here is therefore what turns a player without the resource away. A
// successful placement does not redraw the row from here; BounceItem is the way to show the new
// count.
void VehicleItem::PlaceItems() {
    VehicleBehaviour* vehicle = vehicleBehaviour.Get();
    if (!vehicle) return;
    if (!vehicle->HaveResourcesToPlace(key)) {
        if (Button* button = fixButton.Get()) Refusal::Refuse(*button, DecorationConfig::NotEnoughOf(key));
        return;
    }
    vehicle->PlaceResources(key, nullptr);
}

void VehicleItem::Setup(const std::string& partKey, VehicleBehaviour* vehicle, Engine::Sprite* sprite, int collected,
                        int required) {
    // The vehicle and the key must be stored before Refresh runs, since it reads both to choose
    // the button's picture. A reused row would otherwise ask about its former part.
    vehicleBehaviour = vehicle;
    key = partKey;
    if (itemImage) itemImage->SetSprite(sprite);
    Refresh(collected, required);
}

void VehicleItem::Refresh(int collected, int required) {
    if (collectedAmountText) collectedAmountText->SetText(Engine::Format("{0}/{1}", collected, required));
    // With 3 of 5 the text reads 3/5 and the place button stays; at 5 of 5 the button gives way to
    // the check mark and the completed colours.
    bool complete = collected == required;
    if (itemBackground) itemBackground->SetColor(complete ? completedBackground : uncompletedBackground);
    if (tableImage) tableImage->SetColor(complete ? completedOutline : Engine::Color{1, 1, 1, 1});
    if (outlineImage) outlineImage->SetColor(complete ? completedOutline : uncompletedOutline);
    if (fixButton) fixButton->gameObject()->SetActive(!complete);
    if (checkmarkRect) {
        checkmarkRect->gameObject()->SetActive(complete);
        if (complete) {
            Engine::Transform& mark = *checkmarkRect;
            // A row can be refreshed again while its mark is still popping. The running tween is
            // removed first so that two sequences never drive the same scale; SetTarget below is
            // what ties the new one to the mark for this call. The mark then grows from 0 to 1.2
            // in 0.2 s and settles at 1 in 0.1 s.
            Engine::KillTweens(&mark);
            mark.SetLocalScale(Engine::Vector3(0.0f));
            Engine::Sequence::Create()
                .Append(Engine::Tween::Scale(mark, 1.2f, 0.2f).SetEase(Engine::Ease::InSine))
                .Append(Engine::Tween::Scale(mark, 1.0f, 0.1f).SetEase(Engine::Ease::InSine))
                .SetTarget(&mark);
        }
    }
    VehicleBehaviour* vehicle = vehicleBehaviour.Get();
    bool canPlace = vehicle && vehicle->HaveResourcesToPlace(key);
    if (buttonImage) {
        Engine::Sprite* picture = canPlace ? defaultSprite.Get() : nonInteractableSprite.Get();
        // A sprite that is not set leaves the button's present picture in place.
        if (picture) buttonImage->SetSprite(picture);
    }
}

void VehicleItem::BounceItem() {
    Engine::RectTransform* picture = itemImageRect.Get();
    Engine::Ref<VehicleItem> self(this);
    // Runs at the end of the pop and reads the placed count at that moment, so placements made
    // during the animation are included. The row may be gone by then, hence the check on self.
    auto refresh = [self] {
        if (!self) return;
        VehicleBehaviour* vehicle = self->vehicleBehaviour.Get();
        int required = 0;
        if (vehicle)
            for (const auto& part : vehicle->RequiredItems())
                if (part && part->resource && part->resource->key == self->key) {
                    required = part->requiredAmount;
                    break;
                }
        self->Refresh(vehicle ? vehicle->Placed(self->key) : 0, required);
    };
    // With no picture to animate, the count is updated at once instead of after the 0.23 s pop.
    if (!picture) {
        refresh();
        return;
    }
    Engine::KillTweens(picture);
    Engine::Sequence::Create()
        .Append(Engine::Tween::Scale(*picture, 1.2f, 0.15f))
        .Append(Engine::Tween::Scale(*picture, 1.0f, 0.08f).SetEase(Engine::Ease::InSine))
        .AppendCallback(refresh)
        .SetTarget(picture);
}

} // namespace Framework
