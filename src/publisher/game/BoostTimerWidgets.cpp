#include "publisher/game/BoostTimerWidgets.h"

#include "publisher/game/BoostsService.h"

namespace Framework {
namespace {
// The handler holds a Ref: a boost that ends after the widget is gone does nothing. The
// subscription stays with the service, which belongs to the same scene.
template <class W> void Follow(W* widget, Engine::Event<BoostState>& event, BoostState current) {
    Engine::Ref<W> self(widget);
    event.Add([self](BoostState state) {
        if (self) self->Setup(state);
    });
    if (current.enabled) widget->Setup(current);
}
} // namespace

void DoubleDamageTimerWidget::Construct(Infrastructure::Services::IBoostsService* service) { boostsService = service; }

void DoubleDamageTimerWidget::Init() {
    TimerWidget::Init();
    if (boostsService) Follow(this, boostsService->OnDoubleDamageChange(), boostsService->DoubleDamageEnabled());
}

void DoubleResourceTimerWidget::Construct(Infrastructure::Services::IBoostsService* service) {
    boostsService = service;
}

void DoubleResourceTimerWidget::Init() {
    TimerWidget::Init();
    if (boostsService) Follow(this, boostsService->OnDoubleResourceChange(), boostsService->DoubleResourceEnabled());
}

} // namespace Framework
