/*
 * Turns a slider fraction and the live stock of one resource into an offer of whole output units,
 * and keeps that offer placed over its building. Setup takes a converter's resources and
 * subscribes to the button and the stock counter; slider moves and stock changes then both run
 * UpdateResourceConversion, which writes the amounts, texts, bar and enabled state. The slider
 * subscription lasts from Awake to OnDestroy, but the other two end at every disable, so a widget
 * taken into use again needs a new Setup.
 */
#include "camp/ResourceConverterWidget.h"

#include "app/App.h"
#include "app/AppBase.h"
#include "app/DatabaseConfig.h"
#include "app/DecorationConfig.h"
#include "app/Helper.h"
#include "app/LiveResources.h"
#include "app/ResourceConfig.h"
#include "app/ResourceLedger.h"
#include "camp/ConversionRatio.h"
#include "camp/ResourceConverterBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/Button.h"
#include "ui/UiTweenUtil.h"

#include <cmath>

namespace Framework {

void ResourceConverterWidget::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    screenMargins.Fields(f);
    f.Required("convertSlider", convertSlider);
    f("fromImage", fromImage);
    f("toImage", toImage);
    f.Required("fromText", fromText);
    f.Required("toText", toText);
    f.Required("convertButton", convertButton);
    f("conversionBarRectTransform", conversionBarRectTransform);
    f("conversionBarMinVal", conversionBarMinVal);
    f("conversionBarMaxVal", conversionBarMaxVal);
}

void ResourceConverterWidget::Awake() {
    rectTransform = Engine::AsRect(transform());
    canvasRectTransform = UiTweenUtil::EnclosingCanvasRect(*this);
    if (Engine::Slider* slider = convertSlider.Get()) {
        Engine::Ref<ResourceConverterWidget> self(this);
        sliderHandle = slider->onValueChanged.Add([self](float v) {
            if (self) self->UpdateResourceConversion(v);
        });
    }
}

// The old subscriptions go first, or a reused widget would still start its former converter. The
// configs must be set before UpdateResourceConversion runs, as it reads the ratio and stock
// through fromConfig.
void ResourceConverterWidget::Setup(ResourceConverterBehaviour* converter) {
    Unbind();
    attachedToBuilding = converter;
    fromConfig = converter ? converter->ConvertFrom() : nullptr;
    toConfig = converter ? converter->ConvertTo() : nullptr;
    if (fromImage && fromConfig) fromImage->SetSprite(fromConfig->sprite.Get());
    if (toImage && toConfig) toImage->SetSprite(toConfig->sprite.Get());
    if (Engine::Slider* slider = convertSlider.Get()) {
        // Moved silently so that the listener from Awake does not run too; the call below computes
        // the offer once.
        slider->SetValueWithoutNotify(0.0f);
        UpdateResourceConversion(slider->value());
    } else {
        UpdateResourceConversion(0.0f);
    }
    if (Button* button = convertButton.Get(); button && converter) {
        // The click holds a Ref and tests it, so a click after the converter is gone does nothing.
        Engine::Ref<ResourceConverterBehaviour> target(converter);
        clickHandle = button->OnClick.Add([target] {
            if (target) target->StartAction();
        });
    }
    if (fromConfig) {
        Resource* counter = App::GetResource(fromConfig->key);
        if (counter) {
            amountSource = counter;
            amountHandle = counter->OnAmountChanged.Add(this, &ResourceConverterWidget::UpdateVisual);
        }
    }
}

// With ratio 3, stock 20 and f 0.5: 20 / 3 gives 6 whole units, half of that is 3, so the offer is
// 9 in and 3 out. Without a config or ratio the previous offer stays as it was.
void ResourceConverterWidget::UpdateResourceConversion(float f) {
    int ratio = GetResourceConversionRatio(fromConfig.Get());
    if (ratio == 0 || !fromConfig) return;
    int have = ResourceLedger::Amount(fromConfig->key);
    if (DatabaseConfig* db = AppBase::Database(); db && db->decorationConfig && fromText)
        fromText->SetColor(have >= ratio ? db->decorationConfig->white : db->decorationConfig->red);
    // The integer division drops the remainder before the slider scales it, so the input is a
    // whole multiple of the ratio.
    int d = static_cast<int>(std::floor(static_cast<float>(have / ratio) * f));
    // At least one unit is offered even when the stock cannot pay: stock 2 at ratio 3 still shows
    // 3 for 1, with the button disabled.
    int e = d > 1 ? d : 1;
    convertAmount = ratio * e;
    convertedAmount = e;
    if (Engine::RectTransform* bar = conversionBarRectTransform.Get()) {
        // The width follows f rather than the rounded count, so from two units up the bar glides
        // between whole steps.
        float width =
            d < 2 ? conversionBarMinVal : conversionBarMinVal + (conversionBarMaxVal - conversionBarMinVal) * f;
        bar->SetSizeDelta({width, bar->sizeDelta().y});
    }
    bool affordable = have >= convertAmount;
    if (convertSlider) convertSlider->interactable = affordable;
    if (convertButton) convertButton->SetInteractable(affordable);
    if (fromText) fromText->SetText(std::to_string(convertAmount));
    if (toText) toText->SetText(std::to_string(convertedAmount));
}

// The event's amounts are not needed, because the stock is read afresh from the ledger.
void ResourceConverterWidget::UpdateVisual(int, int) { UpdateResourceConversion(0.0f); }

void ResourceConverterWidget::LateUpdate() {
    BuildingBehaviour* building = attachedToBuilding.Get();
    if (!building || !rectTransform || !canvasRectTransform) return;
    screenMargins.PlaceOver(*canvasRectTransform, *rectTransform, building->transform()->position());
}

// Handle 0 means not subscribed, so a repeated call, such as a disable followed by a destroy, does
// nothing the second time.
void ResourceConverterWidget::Unbind() {
    if (clickHandle && convertButton) convertButton->OnClick.Remove(clickHandle);
    clickHandle = 0;
    // amountSource is a plain pointer that does not clear itself when the counter goes away, hence
    // the liveness test before it is used.
    if (amountHandle && amountSource && LiveResources::IsLive(amountSource))
        amountSource->OnAmountChanged.Remove(amountHandle);
    amountHandle = 0;
    amountSource = nullptr;
}

void ResourceConverterWidget::OnDisable() { Unbind(); }

void ResourceConverterWidget::OnDestroy() {
    Unbind();
    if (sliderHandle && convertSlider) convertSlider->onValueChanged.Remove(sliderHandle);
    sliderHandle = 0;
}

} // namespace Framework
