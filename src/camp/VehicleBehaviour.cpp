/*
 * Takes a vehicle through two saved stages: parts paid into objectiveResources, then a timed
 * assembly kept as a record in bikeConstructData. PlaceResources fills the first stage, and
 * StartAction opens the second once the collection progress is exactly 1. CompleteProgress marks
 * the record when the time is up; FinishAction, the claim, removes it and shows the finished
 * model. Init has to run first, because it creates the counters that placements add to and picks
 * up an assembly already in the save.
 */
#include "camp/VehicleBehaviour.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/ResourceConfig.h"
#include "app/ResourceLedger.h"
#include "app/WeaponConfig.h"
#include "camp/BikePartConfig.h"
#include "camp/VehicleDialog.h"
#include "camp/VehicleItem.h"
#include "hud/GameplayDialog.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/routines/RoutineScheduler.h"
#include "ui/CommingSoonDialog.h"
#include "ui/UIManager.h"

namespace Framework {
namespace {
constexpr const char* NO_ASSEMBLY = "bikeConstructAction is null";
// Shared empty list handed out while no save is loaded; it is cleared on each such call, so
// nothing written to it lasts.
std::vector<ResourceInfo> noResources;
} // namespace

void VehicleBehaviour::Fields(Engine::FieldVisitor& f) {
    BuildingBehaviour::Fields(f);
    f("requiredItems", requiredItems);
    f("ConstructionTime", ConstructionTime);
    f("bikeSprite", bikeSprite);
    f("completedModel", completedModel);
    f("meshFiler", meshFiler);
}

std::vector<ResourceInfo>& VehicleBehaviour::CollectedResources() {
    if (!App::gameSaveData) {
        noResources.clear();
        return noResources;
    }
    return App::gameSaveData->objectiveResources;
}

int VehicleBehaviour::Placed(const std::string& key) {
    for (const ResourceInfo& info : CollectedResources())
        if (info.Key == key) return info.Amount;
    return 0;
}

// A record counts only after Init or StartAction has set attached. The pointer leads into the
// save's vector and dies when that list grows or is cleared, so look it up again instead of
// storing it.
ActionData* VehicleBehaviour::BikeConstructAction() const {
    if (!attached || !App::gameSaveData) return nullptr;
    for (ActionData& record : App::gameSaveData->bikeConstructData)
        if (record.buildingId == Id) return &record;
    return nullptr;
}

void VehicleBehaviour::Init() {
    BuildingBehaviour::Init();
    // Reset before the search, so that it ends up true only if this save holds a record with this
    // Id.
    attached = false;
    if (!App::gameSaveData) return;
    std::vector<ResourceInfo>& collected = CollectedResources();
    for (const auto& part : requiredItems) {
        if (!part || !part->resource) continue;
        const std::string& key = part->resource->key;
        // Adds a zero counter for each part key not yet listed and leaves existing counts alone.
        // PlaceResources only adds to entries that exist, so it relies on this; parts sharing a
        // key share one counter.
        bool known = false;
        for (const ResourceInfo& info : collected)
            known = known || info.Key == key;
        if (!known) collected.push_back(ResourceInfo{key, 0});
    }
    // Resumes a running assembly: the duration and progress widget are set up as StartAction does
    // for a new one.
    for (ActionData& record : App::gameSaveData->bikeConstructData) {
        if (record.buildingId != Id) continue;
        attached = true;
        actionDuration = ConstructionTime;
        ShowProgressWidget();
        break;
    }
    if (App::gameSaveData->bikeCompleted) {
        assembled = true;
        ShowCompletedModel();
    }
}

void VehicleBehaviour::Process() {
    ProcessActionDialogState();
    if (ActionData* record = BikeConstructAction()) ProcessActionProgression(*record);
}

// Opens the dialog when the player is near and no assembly is under way, and closes it when either
// stops being true. An active upgrade notification only holds back the opening; it does not close
// an open dialog.
void VehicleBehaviour::ProcessActionDialogState() {
    if (!DialogsReady()) return;
    FloatingDialog* dialog = buildingActionDialog.Get();
    if (!dialog) return;
    bool near = PlayerInRange(interactDistance);
    // A record alone is not busy; progress must also have risen above zero.
    bool busy = BikeConstructAction() && actionProgress > 0.0f;
    if (near && !dialog->IsActive() && !UpgradeNotificationActive() && !busy) {
        AimDialog(*dialog);
        dialog->Open();
    } else if (dialog->IsActive() && !(near && !busy)) {
        dialog->Close();
    }
}

float VehicleBehaviour::ItemCollectionProgress() {
    // Without this the division below would be by zero; it also means a vehicle with no parts can
    // never be assembled.
    if (requiredItems.empty()) return 0.0f;
    float sum = 0.0f;
    for (const auto& part : requiredItems) {
        if (!part || !part->resource) continue;
        // A part that needs nothing counts as complete.
        sum += part->requiredAmount > 0
                   ? static_cast<float>(Placed(part->resource->key)) / static_cast<float>(part->requiredAmount)
                   : 1.0f;
    }
    // Parts needing 4 and 2 with 4 and 1 placed give (1 + 0.5) / 2 = 0.75. A skipped entry adds
    // nothing but still counts in the divisor, so it keeps the mean below 1 while no other part is
    // overfilled.
    return sum / static_cast<float>(requiredItems.size());
}

// True when the player holds at least one unit and some part with this key still lacks some.
bool VehicleBehaviour::HaveResourcesToPlace(const std::string& key) {
    if (ResourceLedger::Amount(key) <= 0) return false;
    for (const auto& part : requiredItems)
        if (part && part->resource && part->resource->key == key && part->requiredAmount - Placed(key) > 0) return true;
    return false;
}

void VehicleBehaviour::PlaceResources(const std::string& key, Engine::Action onCompleted) {
    std::vector<UpgradeResources> flights;
    std::vector<ResourceInfo>& collected = CollectedResources();
    for (const auto& part : requiredItems) {
        if (!part || !part->resource || part->resource->key != key) continue;
        int have = ResourceLedger::Amount(key);
        // Limited by both need and stock: a part requiring 5 with 2 placed and 2 in stock takes 2.
        // A full part gives 0 and is skipped.
        int n = part->requiredAmount - Placed(key);
        if (n > have) n = have;
        if (n <= 0) continue;
        // Payment comes before the counter changes, so a refused payment places nothing and sends
        // no flight.
        if (!ResourceLedger::Spend(key, n)) continue;
        for (ResourceInfo& info : collected)
            if (info.Key == key) {
                info.Amount = AddAmount(info.Amount, n);
                break;
            }
        // Raised after the counter is updated, so a listener that calls Placed gets the new total.
        OnResourcesPlaced.Raise(part->resource.Get());
        UpgradeResources flight;
        flight.resource = part->resource;
        flight.amount = n;
        flights.push_back(flight);
        Engine::Ref<VehicleBehaviour> self(this);
        // The vehicle, its dialog and the row are all looked up when the delay ends, since any of
        // them may be gone by then.
        Async::Delay(BOUNCE_DELAY, [self, key] {
            if (!self) return;
            auto* dialog = dynamic_cast<VehicleDialog*>(self->BuildingActionDialog());
            if (!dialog) return;
            for (const auto& item : dialog->Items())
                if (item && item->Key() == key) {
                    item->BounceItem();
                    break;
                }
        });
    }
    UIManager* ui = UIManager::Instance();
    auto* hud = ui ? ui->GetDialog<GameplayDialog>() : nullptr;
    // The units are already paid and counted here, so the flights are only display. Without a HUD
    // there is nothing to wait for, and onCompleted runs at once.
    if (hud)
        Engine::StartRoutine(*this,
                             hud->MoveCurrencyUIToWorldPos(std::move(flights), transform(), std::move(onCompleted)));
    else if (onCompleted)
        onCompleted();
    App::SaveGame();
}

// The exact comparison holds because n / n is exactly 1 for each full part, and a sum of ones
// divided by their count is 1 again.
bool VehicleBehaviour::CanPerformAction() { return ItemCollectionProgress() == 1.0f && !BikeConstructAction(); }

void VehicleBehaviour::StartAction() {
    // Tested again here, so a second start during an assembly adds no second record.
    if (!CanPerformAction() || !App::gameSaveData) return;
    ActionData record;
    record.buildingId = Id;
    record.startTime = NowText();
    App::gameSaveData->bikeConstructData.push_back(record);
    attached = true;
    App::SaveGame();
    ShowProgressWidget();
    actionDuration = ConstructionTime;
}

void VehicleBehaviour::CompleteProgress() {
    ActionData* record = BikeConstructAction();
    if (!record) {
        Engine::Log::Error(NO_ASSEMBLY, this);
        return;
    }
    // The record stays in the save, now marked, because FinishAction refuses to run without it.
    MarkCompleted(*record, ConstructionTime);
    App::SaveGame();
    // constructed means the time is up; assembled is set later, by the claim.
    constructed = true;
    EnqueueCompletedNotification(bikeSprite.Get(), "TRUCK", "ASSEMBLED");
}

void VehicleBehaviour::FinishAction() {
    if (!BikeConstructAction() || !App::gameSaveData) {
        Engine::Log::Error(NO_ASSEMBLY, this);
        return;
    }
    // The base step runs while the record still exists; the list is cleared only afterwards.
    BuildingBehaviour::FinishAction();
    App::gameSaveData->bikeConstructData.clear();
    // Saved together with the cleared list, so the next Init finds a finished vehicle and no
    // assembly to resume.
    App::gameSaveData->bikeCompleted = true;
    App::SaveGame();
    attached = false;
    assembled = true;
    ShowCompletedModel();
    OnAssembleCompleted.Raise();
    if (UIManager* ui = UIManager::Instance()) ui->OpenDialog<CommingSoonDialog>();
}

// Used by both Init and the claim, so a loaded finished vehicle looks the same as one just
// claimed.
void VehicleBehaviour::ShowCompletedModel() {
    if (meshFiler && completedModel) meshFiler->SetMesh(completedModel.Get());
}

} // namespace Framework
