#include "ui/FpsDialog.h"

#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace Framework {

namespace {
double MachineTime(const Engine::Component& c) {
    Engine::World* w = c.world();
    return w ? w->MeasureClock().Seconds() : 0.0;
}
} // namespace

void FpsDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("fpsText", fpsText);
}

void FpsDialog::OnInit() {
    Close();
    RestartPeriod();
}

// A counter shown again after a while would otherwise first catch up one period per frame
// (showing 5 FPS for as many frames as periods passed); each showing starts a fresh period.
void FpsDialog::BeforeOpen() { RestartPeriod(); }

void FpsDialog::RestartPeriod() {
    double now = MachineTime(*this);
    fpsAccumulator = 0;
    fpsNextPeriod = now + fpsMeasurePeriod;
    frameEnds.assign(1, now); // the opening moment starts the first frame
}

void FpsDialog::Process(float) {
    double now = MachineTime(*this);
    ++fpsAccumulator;
    frameEnds.push_back(now);
    while (frameEnds.size() > 2 && frameEnds.front() < now - MEASURE_WINDOW) frameEnds.pop_front();
    if (now <= fpsNextPeriod) return;
    fpsNextPeriod += fpsMeasurePeriod;
    if (fpsNextPeriod < now) fpsNextPeriod = now + fpsMeasurePeriod; // after a stall: no catching up
    fpsAccumulator = 0;
    double span = frameEnds.back() - frameEnds.front();
    auto frames = static_cast<double>(frameEnds.size() - 1);
    if (span <= 0.0 || frames <= 0.0) return;
    currentFps = static_cast<int>(frames / span + 1e-6);
    currentFrameMs = static_cast<float>(span / frames * 1000.0);
    if (Engine::Text* text = fpsText.Get())
        text->SetText(Engine::Format("FPS: {0}\n{1} ms", currentFps, Engine::Format("{0:F1}", currentFrameMs)));
}

} // namespace Framework
