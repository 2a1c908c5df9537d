/*
 * Converts an amount of one resource into another over time, with the pending amount held in a
 * save record. Near the player, Process shows a widget whose chosen amount StartAction spends and
 * records; the base progression then drives CompleteProgress, and FinishAction pays out and erases
 * the record. As at the camp, the attached flag must be set before ConvertionData finds the
 * record, and the pointer it returns is valid only until the list changes.
 */
#include "camp/ResourceConverterBehaviour.h"

#include "app/App.h"
#include "app/Async.h"
#include "app/Helper.h"
#include "app/ResourceConfig.h"
#include "app/ResourceLedger.h"
#include "camp/ConversionRatio.h"
#include "camp/ResourceConverterWidget.h"
#include "hud/GameplayDialog.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "publisher/Pallix.h"
#include "ui/UIManager.h"
#include "ui/WorldSpaceDialog.h"

#include <algorithm>

namespace Framework {
namespace {
constexpr const char* NO_CONVERSION = "convertionData is null";
}

void ResourceConverterBehaviour::Fields(Engine::FieldVisitor& f) {
    BuildingBehaviour::Fields(f);
    f.Required("convertFrom", convertFrom);
    f.Required("convertTo", convertTo);
}

ResourceConversionActionData* ResourceConverterBehaviour::ConvertionData() const {
    if (!attached || !App::gameSaveData) return nullptr;
    for (ResourceConversionActionData& record : App::gameSaveData->resourceConversionData)
        if (record.actionData.buildingId == Id) return &record;
    return nullptr;
}

int ResourceConverterBehaviour::GetConversionDuration(int n) const {
    // The time grows with the input amount: 10 units at a multiplier of 3 take 30 seconds. The
    // multiplier is read on each call, so Init works with the configuration of the current
    // session.
    return n * PallixSpace::Pallix::remoteConfig().conversionTimeMultiplier;
}

void ResourceConverterBehaviour::Init() {
    BuildingBehaviour::Init();
    attached = false;
    if (!App::gameSaveData) return;
    for (ResourceConversionActionData& record : App::gameSaveData->resourceConversionData) {
        if (record.actionData.buildingId != Id) continue;
        attached = true;
        actionDuration = GetConversionDuration(record.amount);
        ShowProgressWidget();
        break;
    }
}

void ResourceConverterBehaviour::Process() {
    ProcessActionDialogState();
    if (ResourceConversionActionData* record = ConvertionData()) ProcessActionProgression(record->actionData);
}

void ResourceConverterBehaviour::ProcessActionDialogState() {
    bool near = PlayerInRange(interactDistance);
    // A running or unclaimed conversion keeps the widget away. After the claim the record is gone,
    // and the widget returns if the player is still near.
    if (!ConvertionData() && !resourceConverterWidget && near) {
        UIManager* ui = UIManager::Instance();
        WorldSpaceDialog* dialog = ui && ui->IsInitialized() ? ui->GetDialog<WorldSpaceDialog>() : nullptr;
        if (dialog) resourceConverterWidget = dialog->Show<ResourceConverterWidget>(this);
    } else if (!near && resourceConverterWidget) {
        DetachWidget();
    }
}

void ResourceConverterBehaviour::DetachWidget() {
    if (ResourceConverterWidget* widget = resourceConverterWidget.Get()) widget->gameObject()->SetActive(false);
    // Dropping the reference lets the next approach show a widget again, since
    // ProcessActionDialogState does so only when this is empty.
    resourceConverterWidget = nullptr;
}

bool ResourceConverterBehaviour::CanPerformAction() {
    ResourceConverterWidget* widget = resourceConverterWidget.Get();
    if (!widget || !convertFrom) return false;
    return ResourceLedger::Amount(convertFrom->key) >= widget->ConvertAmount();
}

void ResourceConverterBehaviour::StartAction() {
    if (ConvertionData() || !CanPerformAction() || !App::gameSaveData) return;
    // CanPerformAction has just returned true, which it does only with a widget present, so the
    // pointer can be used here.
    int n = resourceConverterWidget->ConvertAmount();
    // An amount of 0 passes the affordability test, so it has to be stopped here before an empty
    // record is stored.
    if (n <= 0) return;
    ShowProgressWidget();
    ResourceConversionActionData record;
    record.actionData.buildingId = Id;
    record.actionData.startTime = NowText();
    record.convertResourceKey = convertFrom->key;
    record.amount = n;
    actionDuration = GetConversionDuration(n);
    ResourceLedger::Spend(convertFrom->key, n);
    App::gameSaveData->resourceConversionData.push_back(record);
    // The save follows both the spending and the new record, so it holds the two together.
    App::SaveGame();
    attached = true;
    DetachWidget();
}

void ResourceConverterBehaviour::CompleteProgress() {
    ResourceConversionActionData* record = ConvertionData();
    if (!record) {
        Engine::Log::Error(NO_CONVERSION, this);
        return;
    }
    MarkCompleted(record->actionData, GetConversionDuration(record->amount));
    App::SaveGame();
    EnqueueCompletedNotification(convertTo ? convertTo->sprite.Get() : nullptr, "RESOURCE", "PROCESSING COMPLETED");
}

void ResourceConverterBehaviour::FinishAction() {
    ResourceConversionActionData* record = ConvertionData();
    if (!record || !App::gameSaveData) {
        Engine::Log::Error(NO_CONVERSION, this);
        return;
    }
    BuildingBehaviour::FinishAction();
    int ratio = GetResourceConversionRatio(convertFrom.Get());
    // Whole units only: 7 units at a ratio of 3 give 2, and the remainder is not paid out. A ratio
    // of 0 gives 0 without dividing, and the record is still removed.
    int out = ratio > 0 ? record->amount / ratio : 0;
    std::string key = convertTo ? convertTo->key : std::string();
    if (out > 0 && !key.empty()) ResourceLedger::Gain(key, out);
    auto& list = App::gameSaveData->resourceConversionData;
    // The pointer's distance from the start of the vector is its index. Erasing invalidates the
    // record, so its amount is read beforehand.
    list.erase(list.begin() + (record - list.data()));
    App::SaveGame();
    attached = false;

    Engine::Vector3 from = transform()->position();
    for (int i = 0; i < out; ++i) {
        // One flight per unit, started at 0, 1, 2 and so on times the interval. The position and
        // key are captured by value because the callbacks can run after this method has returned;
        // the resources themselves were credited above.
        Async::Delay(static_cast<float>(i) * FLIGHT_INTERVAL, [from, key] {
            UIManager* ui = UIManager::Instance();
            if (auto* hud = ui ? ui->GetDialog<GameplayDialog>() : nullptr)
                hud->MoveCurrencyWorldToUIPos(from, key, nullptr, FLIGHT_DURATION);
        });
    }
    // Raised once the record is erased and saved, so listeners find the converter free for a new
    // conversion.
    OnResourcesConverted.Raise();
}

} // namespace Framework
