#include "ui/FpsDialog.h"

#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace Framework {

namespace {
float RealTime(const Engine::Component& c) {
    const Engine::World* w = c.world();
    return w ? static_cast<float>(w->time.realtimeSinceStartup) : 0.0f;
}
} // namespace

void FpsDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("fpsText", fpsText);
}

void FpsDialog::OnInit() {
    Close();
    fpsNextPeriod = RealTime(*this) + fpsMeasurePeriod;
}

// A counter shown again after a while would otherwise first catch up one period per frame
// (showing 5 FPS for as many frames as periods passed); each showing starts a fresh period.
void FpsDialog::BeforeOpen() { RestartPeriod(); }

void FpsDialog::RestartPeriod() {
    fpsAccumulator = 0;
    fpsNextPeriod = RealTime(*this) + fpsMeasurePeriod;
}

void FpsDialog::Process(float) {
    ++fpsAccumulator;
    if (RealTime(*this) > fpsNextPeriod) {
        currentFps = static_cast<int>(static_cast<float>(fpsAccumulator) / fpsMeasurePeriod);
        fpsAccumulator = 0;
        fpsNextPeriod += fpsMeasurePeriod;
        if (Engine::Text* text = fpsText.Get()) text->SetText(Engine::Format("FPS: {0}", currentFps));
    }
}

} // namespace Framework
