// A converter building (saw bench, scrap press): near it an idle converter shows its widget,
// whose slider chooses how much of convertFrom to turn into convertTo; the convert button pays
// and starts a timed conversion of amount × conversionTimeMultiplier seconds. The output,
// amount / ratio with the ratio read at the claim, is claimed at the building.
#pragma once

#include "camp/BuildingBehaviour.h"
#include "platform/core/Event.h"

namespace Framework {

class ResourceConfig;
class ResourceConverterWidget;
struct ResourceConversionActionData;

class ResourceConverterBehaviour : public BuildingBehaviour {
public:
    static constexpr const char* SKIP_TAG = "AD_REWARDED_RESOURCE_CONVERSION";
    static constexpr float FLIGHT_INTERVAL = 0.06f; // seconds between the output's flights
    static constexpr float FLIGHT_DURATION = 0.5f;  // seconds

    Engine::Ref<ResourceConfig> convertFrom; // input; its key picks the ratio
    Engine::Ref<ResourceConfig> convertTo;   // output; its sprite is the notification's

    Engine::Event<> OnResourcesConverted; // after a claim

    std::string title; // the converter's name over its widget ("SAW BENCH")
    ResourceConfig* ConvertFrom() const { return convertFrom.Get(); }
    // Output units the running conversion will give (0 when none runs).
    int OutputComing() const;
    ResourceConfig* ConvertTo() const { return convertTo.Get(); }
    // The attached record (inside GameSaveData.resourceConversionData), or null.
    ResourceConversionActionData* ConvertionData() const;
    ResourceConverterWidget* Widget() const { return resourceConverterWidget.Get(); }

    std::string SkipRewardedAdTag() const override { return SKIP_TAG; }
    std::string_view ActionDialog() const override { return {}; }

    void Init() override;
    void Process() override;
    void StartAction() override;
    // The stock of convertFrom covers the widget's ConvertAmount.
    bool CanPerformAction() override;
    void CompleteProgress() override;
    void FinishAction() override;

    // Seconds for n input units.
    int GetConversionDuration(int convertResourceAmount) const;
    void ProcessActionDialogState();
    // Frees the widget (back to its pool) and forgets it.
    void DetachWidget();

    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<ResourceConverterWidget> resourceConverterWidget;
    bool attached = false;
};

} // namespace Framework
