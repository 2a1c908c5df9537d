// The warning before a timed interstitial: when a resource object breaks (after the tutorial)
// and an interstitial may be shown, "AD IN 5" counts down for five seconds of game time and the
// interstitial is asked for with half a second left. Breaking more objects meanwhile does not
// restart the countdown; if the ad can't be shown when it is due, the countdown just ends.
//
// Its object stays active (Process runs only then); the warning group's opacity shows it.
#pragma once

#include "ui/Dialog.h"

namespace Engine {
class CanvasGroup;
class Text;
} // namespace Engine

namespace Framework {

class ProgressBar;

class InterstitialDialog : public Dialog {
public:
    static constexpr float COUNTDOWN_TIME = 5.0f; // s of game time
    static constexpr float REQUEST_LEAD = 0.5f;   // s before the end at which the ad is asked for
    static constexpr float FADE_IN = 0.4f;        // s, real time

    // Starts the countdown unless one runs or no interstitial may be shown now.
    void DisplayInterstitial();
    void Process(float delta) override;

    bool GameplayInterstitialsEnabled() const { return interstitialsEnabled; }
    void ToggleInterstitials(bool enabled) { interstitialsEnabled = enabled; }
    float NextInterstitialTime() const { return nextInterstitialTime; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnInit() override;

private:
    float Now() const; // game time

    Engine::Ref<Engine::Text> adWarningText;
    Engine::Ref<ProgressBar> adWarningProgressBar;
    Engine::Ref<Engine::CanvasGroup> adWarningCanvasGroup;
    float nextInterstitialTime = -1.0f; // game time the ad is due; -1: no countdown
    bool interstitialsEnabled = true;
};

} // namespace Framework
