// A countdown to a game-time end (the boost timers): "1m 5s" / "42s" and a fill that runs from
// 1 down to 0. Hidden after Init; Setup shows it while its state is enabled.
#pragma once

#include "app/BoostState.h"
#include "platform/core/Component.h"

#include <string>

namespace Engine {
class Image;
class Text;
} // namespace Engine

namespace Framework {

class TimerWidget : public Engine::Component {
public:
    // Hides the widget; the boost timers also subscribe Setup to their boost here.
    virtual void Init();
    void Setup(BoostState state);

    // The text for `remaining` seconds: whole seconds rounded up, minutes within the hour.
    static std::string FormatRemaining(float remaining);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Update() override;

    Engine::Ref<Engine::Text> timerText;
    Engine::Ref<Engine::Image> timerImage;
    BoostState timerVariables;
    float startTime = 0.0f; // game time of the last Setup
    float fullTime = 0.0f;  // seconds from the last Setup to the end
    int shownSeconds = -1;  // the whole seconds the text shows (-1: not written since Setup)
};

} // namespace Framework
