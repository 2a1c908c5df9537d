// Frame counter: the frame rate and frame time measured on the machine's clock over the last
// second (not the fixed step of a --fixed-dt run), shown as "FPS: {0}" and "{0} ms" and
// refreshed every 0.2 s. It starts hidden (closed by its OnInit); FpsToggleKey shows and hides it.
#pragma once

#include "ui/Dialog.h"

#include <deque>

namespace Engine {
class Text;
}

namespace Framework {

class FpsDialog : public Dialog {
public:
    static constexpr float fpsMeasurePeriod = 0.2f; // seconds of real time

    void Process(float delta) override;
    static constexpr double MEASURE_WINDOW = 1.0; // seconds of frames the values average over

    int CurrentFps() const { return currentFps; }
    float CurrentFrameMilliseconds() const { return currentFrameMs; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void BeforeOpen() override;

private:
    void RestartPeriod();

    Engine::Ref<Engine::Text> fpsText;
    int fpsAccumulator = 0;      // frames since the last refresh
    double fpsNextPeriod = 0.0;  // machine-clock seconds of the next refresh
    int currentFps = 0;
    float currentFrameMs = 0.0f;
    std::deque<double> frameEnds; // machine-clock seconds, the last window's frames
};

} // namespace Framework
