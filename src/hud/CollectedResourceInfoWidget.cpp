/*
 * Binds a pooled HUD counter to one resource. Init drops any earlier subscription, looks up the
 * resource and its config, fills the base widget and then listens to OnAmountChanged, which leads
 * to UpdateAmount. Unsubscribe is shared by Init and OnDestroy, so one subscription at most is
 * held at a time.
 */
#include "hud/CollectedResourceInfoWidget.h"

#include "app/App.h"
#include "app/DatabaseConfig.h"
#include "app/DecorationConfig.h"
#include "app/LiveResources.h"
#include "app/ResourceConfig.h"
#include "audio/SoundEffect.h"
#include "platform/core/Fields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UiSounds.h"

namespace Framework {

void CollectedResourceInfoWidget::Fields(Engine::FieldVisitor& f) { ResourceInfoWidget::Fields(f); }

void CollectedResourceInfoWidget::Awake() {
    ResourceInfoWidget::Awake();
    rectTrasnform = Engine::AsRect(transform());
}

void CollectedResourceInfoWidget::Init(const std::string& resourceKey) {
    // Uses the old counter pointer and handle, so it must run before they are replaced; otherwise
    // a widget given a second key would go on showing changes of the first.
    Unsubscribe();
    key = resourceKey;
    Resource* resource = App::GetResource(key);
    ResourceConfig* config = LiveResources::FindConfig(key);
    countSound = config ? config->countSound.Get() : nullptr;
    DatabaseConfig* db = AppBase::Database();
    Engine::Color white = db && db->decorationConfig ? db->decorationConfig->white : Engine::Colors::White;
    // An unknown key shows 0 and gets no subscription.
    int amount = resource ? resource->Amount() : 0;
    Setup(config ? config->sprite.Get() : nullptr, amount, white);
    if (resource) {
        Engine::Ref<CollectedResourceInfoWidget> self(this);
        subscribed = resource;
        amountHandle = resource->OnAmountChanged.Add([self](int now, int added) {
            if (self) self->UpdateAmount(now, added);
        });
    }
    // Goes through the same path as a change, so the count sound is also requested when the
    // counter first appears.
    UpdateAmount(amount);
}

void CollectedResourceInfoWidget::UpdateAmount(int amount, int) {
    if (Engine::Text* text = amountText.Get()) text->SetText(std::to_string(amount));
    UiSounds::Play(countSound.Get());
}

void CollectedResourceInfoWidget::Unsubscribe() {
    // The live counters outlive the scene; the subscription must not.
    if (subscribed && amountHandle && LiveResources::IsLive(subscribed))
        subscribed->OnAmountChanged.Remove(amountHandle);
    // Cleared so that a second call, such as OnDestroy after a new Init, has nothing stale to
    // remove.
    subscribed = nullptr;
    amountHandle = 0;
}

void CollectedResourceInfoWidget::OnDestroy() {
    Unsubscribe();
    ResourceInfoWidget::OnDestroy();
}

} // namespace Framework
