// The warning before a timed interstitial, built from the HUD's prefab: "AD IN 5" counting down
// five seconds of game time, the ad asked for with half a second left, breaks during a
// countdown not restarting it, and the countdown holding while paused, during the tutorial and
// while gameplay interstitials are switched off.
#include "PublisherGameTestSupport.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "publisher/game/InterstitialDialog.h"
#include "ui/ProgressBar.h"

using namespace PublisherGameTest;
using Framework::InterstitialDialog;

namespace {

// Each test gets its own dialog, spawned from the prefab and initialised. A failed spawn leaves it
// null, which the first test asserts on.
struct Interstitial : PublisherGameFixture {
    InterstitialDialog* dialog = nullptr;

    Interstitial() {
        dialog = Spawn<InterstitialDialog>("Prefabs/Publisher/InterstitialDialog");
        if (dialog) dialog->Init();
    }

    // Frames of 0.05 s with the dialog manager's Process after each, as the scene runs it.
    void Run(float seconds) {
        // Twenty frames make a second, and adding 0.5 rounds to the nearest frame. Run(0.15f)
        // gives 3 frames even if the float product lands just under 3, where plain truncation
        // would give 2.
        for (int i = 0; i < static_cast<int>(seconds * 20.0f + 0.5f); ++i) {
            Frames(1, 0.05);
            dialog->Process(0.05f);
        }
    }
    std::string Text() const { return dialog->GetComponentInChildren<Engine::Text>(true)->GetText(); }
    float Alpha() const {
        for (Engine::CanvasGroup* group : dialog->GetComponentsInChildren<Engine::CanvasGroup>(true))
            if (group->gameObject()->GetName() == "Warning") return group->alpha();
        // No real alpha is negative, so if the prefab loses its "Warning" group, the checks for 0
        // and for 1 both fail.
        return -1.0f;
    }
    float Bar() const { return dialog->GetComponentInChildren<Framework::ProgressBar>(true)->Value(); }
};

TEST_F(Interstitial, CountsDownFromFiveAndAsksForTheAdWithHalfASecondLeft) {
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(Text(), "");
    float start = GameTime();
    dialog->DisplayInterstitial();
    EXPECT_FLOAT_EQ(dialog->NextInterstitialTime(), start + 5.0f);
    Run(0.05f);
    EXPECT_EQ(Text(), "AD IN 5");
    EXPECT_NEAR(Bar(), 1.0f, 0.02f);
    Run(0.4f);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "faded in over 0.4 s";

    // The times are picked to pin down rounding to the nearest second: 1.6 s leaves 3.4 and 2.4 s
    // leaves 2.6, and both read 3. Rounding up would show 4 for the first, cutting off would show
    // 2 for the second.
    struct Sample {
        float at; // seconds since the start
        const char* text;
    } samples[] = {{1.6f, "AD IN 3"}, {2.4f, "AD IN 3"}, {2.7f, "AD IN 2"}, {4.0f, "AD IN 1"}, {4.4f, "AD IN 1"}};
    for (const Sample& s : samples) {
        // Runs only the distance from the current game time to the sample, so frame rounding in
        // one step does not add up over the next ones.
        Run(s.at - (GameTime() - start));
        SCOPED_TRACE(GameTime() - start);
        EXPECT_EQ(Text(), s.text);
        EXPECT_NEAR(Bar(), (start + 5.0f - GameTime()) / 5.0f, 0.02f);
        EXPECT_TRUE(ads->interstitialShows.empty());
    }
    Run(0.15f); // 4.55 s: 0.45 s left
    EXPECT_EQ(ads->interstitialShows, std::vector<std::string>{"AD_TIMED_INTERSTITIAL"});
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Alpha(), 0.0f);
    // -1 means that no countdown is running.
    EXPECT_EQ(dialog->NextInterstitialTime(), -1.0f);
    Run(2.0f);
    EXPECT_EQ(ads->interstitialShows.size(), 1u) << "one ad per countdown";
}

TEST_F(Interstitial, BreaksDuringACountdownDoNotRestartIt) {
    dialog->DisplayInterstitial();
    float due = dialog->NextInterstitialTime();
    for (int i = 0; i < 3; ++i) {
        Run(1.0f);
        dialog->DisplayInterstitial();
        EXPECT_EQ(dialog->NextInterstitialTime(), due);
    }
    // Three seconds have passed in the loop, so this reaches 4.6 s, just beyond the 4.5 s at which
    // the ad is asked for. Had a break restarted the countdown, no ad would be due yet.
    Run(1.6f);
    EXPECT_EQ(ads->interstitialShows.size(), 1u);
    dialog->DisplayInterstitial();
    EXPECT_GT(dialog->NextInterstitialTime(), due) << "a break after the ad starts a new countdown";
}

TEST_F(Interstitial, NoCountdownStartsWhenNoInterstitialMayBeShown) {
    // Set before DisplayInterstitial, because availability is checked when a countdown would
    // start.
    ads->interstitialReady = false; // pacing, or no ad loaded
    dialog->DisplayInterstitial();
    Run(1.0f);
    EXPECT_EQ(dialog->NextInterstitialTime(), -1.0f);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_EQ(Text(), "");
}

TEST_F(Interstitial, TheCountdownHoldsWhilePausedDuringTheTutorialAndWhileSwitchedOff) {
    dialog->DisplayInterstitial();
    Run(2.0f);
    EXPECT_EQ(Text(), "AD IN 3");
    world->time.timeScale = 0.0f;
    // Process still receives 0.05 in each of these 200 frames, so an unchanged text shows that the
    // countdown follows the world's game time and not the passed delta.
    Run(10.0f);
    EXPECT_EQ(Text(), "AD IN 3") << "game time stands still";
    EXPECT_TRUE(ads->interstitialShows.empty());
    world->time.timeScale = 1.0f;

    Framework::App::gameSaveData->tutorialCompleted = false;
    // Game time does run here: 2 s plus 4 s is past the 5 s due time, so the ad is being held back
    // and not merely early.
    Run(4.0f);
    EXPECT_TRUE(ads->interstitialShows.empty()) << "no ad during the tutorial";
    Framework::App::gameSaveData->tutorialCompleted = true;
    dialog->ToggleInterstitials(false);
    Run(1.0f);
    EXPECT_TRUE(ads->interstitialShows.empty()) << "switched off";
    dialog->ToggleInterstitials(true);
    Run(0.05f);
    EXPECT_EQ(ads->interstitialShows.size(), 1u) << "overdue: asked for at the next frame";
}

TEST_F(Interstitial, AnAdThatCannotBeShownWhenDueJustEndsTheCountdown) {
    dialog->DisplayInterstitial();
    Run(3.0f);
    ads->interstitialReady = false; // the pacing changed meanwhile
    Run(2.0f);
    EXPECT_EQ(ads->interstitialShows.size(), 1u) << "asked for; the manager answered no";
    EXPECT_EQ(dialog->NextInterstitialTime(), -1.0f);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Alpha(), 0.0f);
}

} // namespace
