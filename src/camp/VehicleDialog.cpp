/*
 * Fills a pooled list with one row for each part the vehicle needs and offers the assembly once
 * collection progress reaches 1. SetTarget subscribes to the vehicle's placement event and builds
 * the rows; BeforeOpen picks the content, the button's state and the opening clip from the save
 * data and the progress. Placements made after that reach the button through UpdateActionButton.
 * The subscription and the rows belong to the current target, so both are dropped before another
 * is taken up.
 */
#include "camp/VehicleDialog.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/GameObjectPool.h"
#include "app/ResourceConfig.h"
#include "camp/BikePartConfig.h"
#include "camp/VehicleBehaviour.h"
#include "camp/VehicleItem.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Text.h"
#include "ui/Button.h"

namespace Framework {

void VehicleDialog::Fields(Engine::FieldVisitor& f) {
    FloatingDialog::Fields(f);
    f("mainContent", mainContent);
    f("moreContent", moreContent);
    f.Required("actionButton", actionButton);
    f("actionButtonText", actionButtonText);
    f.Required("itemsPool", itemsPool);
    f("assembleButtonAppearClip", assembleButtonAppearClip);
    f("openAssembleClip", openAssembleClip);
    f("openClip", openClip);
    f("animation", animation);
}

VehicleBehaviour* VehicleDialog::vehicleBehaviour() const { return dynamic_cast<VehicleBehaviour*>(target.Get()); }

void VehicleDialog::OnInit() {
    FloatingDialog::OnInit();
    if (Button* button = actionButton.Get()) {
        Engine::Ref<VehicleDialog> self(this);
        clickHandle = button->OnClick.Add([self] {
            if (self) self->ActionButtonClick();
        });
    }
}

void VehicleDialog::ActionButtonClick() {
    VehicleBehaviour* vehicle = vehicleBehaviour();
    if (vehicle && vehicle->CanPerformAction()) vehicle->StartAction();
}

// The base call comes first because vehicleBehaviour() reads target. Unfollow can still reach the
// previous vehicle afterwards, since followed holds it separately. With a null target, or one that
// is not a VehicleBehaviour, the dialog ends up with no subscription and no rows.
void VehicleDialog::SetTarget(Engine::Component* building) {
    FloatingDialog::SetTarget(building);
    Unfollow();
    VehicleBehaviour* vehicle = vehicleBehaviour();
    if (vehicle) {
        followed = vehicle;
        Engine::Ref<VehicleDialog> self(this);
        placedHandle = vehicle->OnResourcesPlaced.Add([self](ResourceConfig*) {
            if (self) self->UpdateActionButton(ASSEMBLE_APPEAR_DELAY);
        });
    }
    ReleaseRows();
    if (!vehicle || !itemsPool) return;
    for (const auto& part : vehicle->RequiredItems()) {
        if (!part || !part->resource) continue;
        const std::string& key = part->resource->key;
        VehicleItem* row = itemsPool->Take<VehicleItem>();
        // When the pool hands out no row, the list ends with the rows built so far.
        if (!row) break;
        items.emplace_back(row);
        row->Setup(key, vehicle, part->resource->sprite.Get(), vehicle->Placed(key), part->requiredAmount);
    }
}

void VehicleDialog::BeforeOpen() {
    bool done = App::gameSaveData && App::gameSaveData->bikeCompleted;
    if (mainContent) mainContent->SetActive(!done);
    if (moreContent) moreContent->SetActive(done);
    VehicleBehaviour* vehicle = vehicleBehaviour();
    bool complete = vehicle && vehicle->ItemCollectionProgress() == 1.0f;
    if (actionButton) actionButton->gameObject()->SetActive(complete && !done);
    PlayClip(complete ? openAssembleClip.Get() : openClip.Get());
}

void VehicleDialog::UpdateActionButton(float delay) {
    VehicleBehaviour* vehicle = vehicleBehaviour();
    // A placement that leaves parts open stops here: at progress 0.5, for instance, no timer
    // starts.
    if (!vehicle || vehicle->ItemCollectionProgress() != 1.0f) return;
    Engine::Ref<VehicleDialog> self(this);
    Async::Delay(delay, [self] {
        if (!self) return;
        if (self->actionButton) self->actionButton->gameObject()->SetActive(true);
        self->PlayClip(self->assembleButtonAppearClip.Get());
    });
}

void VehicleDialog::PlayClip(Engine::AnimationClip* clip) {
    Engine::Animation* player = animation.Get();
    if (!player || !clip) return;
    // The asset path is preferred as the key so that two clips sharing a name stay apart; the name
    // serves only when the path is empty. Play looks the clip up by this key, so it has to be
    // added under the same one first.
    const std::string& name = clip->AssetPath().empty() ? clip->GetName() : clip->AssetPath();
    if (!player->GetClip(name)) player->AddClip(clip, name);
    player->Play(name);
}

// The rows come from the pool, so they are switched off rather than destroyed, and items drops
// only its references.
void VehicleDialog::ReleaseRows() {
    for (auto& row : items)
        if (row) row->gameObject()->SetActive(false);
    items.clear();
}

// Works on followed, not target, which may already be the next vehicle. Clearing the handle makes
// a second call harmless, as when OnDestroy follows a SetTarget without a vehicle.
void VehicleDialog::Unfollow() {
    if (VehicleBehaviour* vehicle = followed.Get(); vehicle && placedHandle)
        vehicle->OnResourcesPlaced.Remove(placedHandle);
    placedHandle = 0;
    followed = nullptr;
}

void VehicleDialog::OnDestroy() {
    Unfollow();
    if (clickHandle && actionButton) actionButton->OnClick.Remove(clickHandle);
    clickHandle = 0;
    FloatingDialog::OnDestroy();
}

} // namespace Framework
