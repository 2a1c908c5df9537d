/*
 * Warns of a timed interstitial and then asks for it. DisplayInterstitial sets a due time and
 * fades the warning in; Process compares that time with the game clock, updates bar and text while
 * it waits, and requests the ad shortly before the end. The due time doubles as the state, with -1
 * for no countdown.
 */
#include "publisher/game/InterstitialDialog.h"

#include "app/App.h"
#include "app/SaveRecords.h"
#include "platform/core/Fields.h"
#include "platform/core/Format.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "publisher/Pallix.h"
#include "publisher/PallixConfig.h"
#include "ui/ProgressBar.h"
#include "ui/UiTweenUtil.h"

namespace Framework {

float InterstitialDialog::Now() const { return world() ? world()->time.time : 0.0f; }

void InterstitialDialog::OnInit() {
    if (Engine::CanvasGroup* group = adWarningCanvasGroup.Get()) group->SetAlpha(0.0f);
    if (Engine::Text* text = adWarningText.Get()) text->SetText("");
}

void InterstitialDialog::DisplayInterstitial() {
    if (nextInterstitialTime != -1.0f) return;
    if (!PallixSpace::Pallix::InterstitialAvailable(PallixSpace::PallixConfig::AD_TIMED_INTERSTITIAL)) return;
    if (Engine::CanvasGroup* group = adWarningCanvasGroup.Get()) {
        Framework::UiTweenUtil::FadeGroup(*group, 1.0f, FADE_IN).SetUpdate(true);
    }
    nextInterstitialTime = Now() + COUNTDOWN_TIME;
}

void InterstitialDialog::Process(float) {
    // These returns leave the due time alone, so a countdown whose time passes while they hold
    // goes straight to the request afterwards.
    if (!interstitialsEnabled || nextInterstitialTime == -1.0f) return;
    if (!App::gameSaveData || !App::gameSaveData->tutorialCompleted) return;
    float now = Now();
    // A countdown started at game time 100 is due at 105, so this branch is taken from 104.5 on.
    if (nextInterstitialTime <= now + REQUEST_LEAD) {
        PallixSpace::Pallix::ShowInterstitial(PallixSpace::PallixConfig::AD_TIMED_INTERSTITIAL);
        if (Engine::Text* text = adWarningText.Get()) text->SetText("");
        if (Engine::CanvasGroup* group = adWarningCanvasGroup.Get()) {
            // Ends a fade-in still at work, which would otherwise overwrite the alpha set next.
            if (world()) world()->Module<Engine::TweenManager>().Kill(group);
            group->SetAlpha(0.0f);
        }
        nextInterstitialTime = -1.0f;
    } else if (now > nextInterstitialTime - COUNTDOWN_TIME) {
        // At 103 of a countdown due at 105, 2 seconds remain and the bar stands at 0.4.
        float remaining = nextInterstitialTime - now;
        if (ProgressBar* bar = adWarningProgressBar.Get()) bar->SetDirectValue(remaining / COUNTDOWN_TIME);
        if (Engine::Text* text = adWarningText.Get())
            text->SetText(Engine::Format("AD IN {0:F0}", static_cast<double>(remaining)));
    }
}

void InterstitialDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f("adWarningText", adWarningText);
    f("adWarningProgressBar", adWarningProgressBar);
    f("adWarningCanvasGroup", adWarningCanvasGroup);
}

} // namespace Framework
