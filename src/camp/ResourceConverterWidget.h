// The converter's offer, floating beside it under its name: a slider picks how many whole output units to make
// from the stock (at least one), the texts show input and output amounts, the convert button
// starts the conversion. A pooled item of the world-space dialog's widget pool.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "ui/ScreenMargins.h"

namespace Engine {
class Image;
class RectTransform;
class Slider;
class Text;
} // namespace Engine

namespace Framework {

class BuildingBehaviour;
class Button;
class Resource;
class ResourceConfig;
class ResourceConverterBehaviour;

class ResourceConverterWidget : public Engine::Component, public IPoolable {
public:
    int ConvertAmount() const { return convertAmount; }
    int ConvertedAmount() const { return convertedAmount; }
    Engine::Slider* ConvertSlider() const { return convertSlider.Get(); }
    Button* ConvertButton() const { return convertButton.Get(); }
    BuildingBehaviour* AttachedToBuilding() const { return attachedToBuilding.Get(); }

    // Takes the converter's resources, shows the minimum offer and binds the convert button.
    void Setup(ResourceConverterBehaviour* converter);
    // The offer for slider fraction f (0..1); nothing changes when the ratio is 0.
    void UpdateResourceConversion(float convertMultiplier);
    // The input stock changed: back to the minimum offer (the slider stays where it is).
    void UpdateVisual(int old, int amount);

    void Fields(Engine::FieldVisitor& f) override;

    ScreenMargins screenMargins; // held clear of the HUD, the banner, the building and the player

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Unbind();

    Engine::Ref<Engine::Slider> convertSlider;
    Engine::Ref<Engine::Image> fromImage;
    Engine::Ref<Engine::Image> toImage;
    Engine::Ref<Engine::Text> fromText;
    Engine::Ref<Engine::Text> toText;
    Engine::Ref<Engine::Text> titleText; // the converter's name
    Engine::Ref<Button> convertButton;
    Engine::Ref<Engine::RectTransform> conversionBarRectTransform;
    float conversionBarMinVal = 0.0f; // bar width at the minimum offer
    float conversionBarMaxVal = 0.0f; // bar width at the full amount
    Engine::Ref<ResourceConfig> fromConfig;
    Engine::Ref<ResourceConfig> toConfig;
    Engine::Ref<Engine::RectTransform> canvasRectTransform;
    Engine::Ref<Engine::RectTransform> rectTransform;
    Engine::Ref<BuildingBehaviour> attachedToBuilding;
    ClearPlacement placement;

    int convertAmount = 0;
    int convertedAmount = 0;
    Engine::EventHandle sliderHandle = 0;
    Engine::EventHandle clickHandle = 0;
    Engine::EventHandle refusedHandle = 0;
    Engine::EventHandle amountHandle = 0;
    Resource* amountSource = nullptr; // the live counter amountHandle belongs to
};

} // namespace Framework
