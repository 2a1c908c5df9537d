/*
 * Counts down to an end given in scaled game time. Setup stores the state and measures the full
 * span, then each Update derives the time left afresh from the world's clock, so no error builds
 * up between frames.
 */
#include "ui/TimerWidget.h"

#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace Framework {

namespace {
// Scaled seconds since start of the widget's world.
float GameTime(const Engine::Component& c) { return c.world() ? c.world()->time.time : 0.0f; }
} // namespace

void TimerWidget::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("timerText", timerText);
    f("timerImage", timerImage);
}

void TimerWidget::Init() { gameObject()->SetActive(false); }

void TimerWidget::Setup(BoostState state) {
    gameObject()->SetActive(state.enabled);
    timerVariables = state;
    startTime = GameTime(*this);
    fullTime = state.endTime - startTime;
    // No real count is negative, so the next enabled Update writes the text even if the seconds
    // match the previous countdown.
    shownSeconds = -1;
}

std::string TimerWidget::FormatRemaining(float remaining) {
    // Rounding up keeps "1s" on show until the end is reached: 64.2 becomes 65, written as "1m
    // 5s", while 42 has no minutes part and gives "42s".
    int total = Engine::Mathf::CeilToInt(remaining);
    if (total < 0) total = 0;
    int minutes = (total / 60) % 60;
    int seconds = total % 60;
    std::string minutesPart = minutes > 0 ? Engine::Format("{0:F0}m ", static_cast<double>(minutes)) : std::string();
    return Engine::Format("{0}{1:F0}s", minutesPart, static_cast<double>(seconds));
}

void TimerWidget::Update() {
    if (!timerVariables.enabled) return;
    float remaining = timerVariables.endTime - GameTime(*this);
    // The text shows whole seconds: it is rebuilt when they change, not every frame.
    int seconds = std::max(0, Engine::Mathf::CeilToInt(remaining));
    if (Engine::Text* text = timerText.Get(); text && seconds != shownSeconds) {
        text->SetText(FormatRemaining(remaining));
        shownSeconds = seconds;
    }
    // A countdown set up at 100 to end at 130 is half full at 115. An end at or before the Setup
    // time shows an empty fill and avoids dividing by zero.
    if (Engine::Image* image = timerImage.Get())
        image->SetFillAmount(fullTime > 0.0f ? Engine::Mathf::Clamp01(remaining / fullTime) : 0.0f);
}

} // namespace Framework
