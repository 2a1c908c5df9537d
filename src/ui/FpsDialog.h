// Frame counter: frames counted over periods of 0.2 s of real time, shown as "FPS: {0}". It
// starts hidden (closed by its OnInit); FpsToggleKey shows and hides it.
#pragma once

#include "ui/Dialog.h"

namespace Engine {
class Text;
}

namespace Framework {

class FpsDialog : public Dialog {
public:
    static constexpr float fpsMeasurePeriod = 0.2f; // seconds of real time

    void Process(float delta) override;
    int CurrentFps() const { return currentFps; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;
    void BeforeOpen() override;

private:
    void RestartPeriod();

    Engine::Ref<Engine::Text> fpsText;
    int fpsAccumulator = 0;
    float fpsNextPeriod = 0.0f; // real seconds since start
    int currentFps = 0;
};

} // namespace Framework
