// Rewarded boosts: the two boosts last their configured seconds of game time, the HUD's reward
// buttons offer an ad for a while (never while their boost runs) and start their boost only for
// a watched ad, and the boost timers follow their own boost.
#include "PublisherGameTestSupport.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "publisher/game/BoostTimerWidgets.h"
#include "publisher/game/RewardAdButton.h"

#include <functional>

using namespace PublisherGameTest;
using Framework::BoostState;
using Framework::RewardAdButton;
using PallixSpace::PallixManager;

namespace {

using Boosts = Framework::Infrastructure::Services::BoostsService;

// One boost as the tests reach it: how it starts, its state and its event.
struct BoostKind {
    // Used as the trace label, so a failure in a loop over both boosts says which one broke.
    const char* name;
    // Pointers to members let one test body drive either boost on whichever service it is given.
    void (Boosts::*enable)();
    BoostState (Boosts::*state)() const;
    Engine::Event<BoostState>& (Boosts::*event)();
};
const BoostKind DAMAGE{"double damage", &Boosts::EnableDoubleDamage, &Boosts::DoubleDamageEnabled,
                       &Boosts::OnDoubleDamageChange};
const BoostKind RESOURCE{"double resources", &Boosts::EnableDoubleResource, &Boosts::DoubleResourceEnabled,
                         &Boosts::OnDoubleResourceChange};

// The base constructor has already called ResetState when this body runs, so the durations set
// here are the ones the tests see.
struct RewardedBoosts : PublisherGameFixture {
    RewardedBoosts() {
        // Different lengths, so a boost that read the other's duration shows.
        PallixManager::remoteConfig.doubleWeaponDamageRewardTime = 120;
        PallixManager::remoteConfig.doubleResourceRewardTime = 90;
        PallixManager::remoteConfig.doubleRewardButtonStayTime = 15;
    }
    // The static form takes a service for tests that create one per case; the other form asks the
    // fixture's shared one.
    static bool Running(const BoostKind& kind, const Boosts& service) { return (service.*kind.state)().enabled; }
    bool Running(const BoostKind& kind) const { return Running(kind, boosts); }
};

TEST_F(RewardedBoosts, ABoostLastsItsConfiguredGameTimeAndPausedTimeDoesNotCount) {
    struct Case {
        const BoostKind& kind;
        float seconds;
    } cases[] = {{DAMAGE, 120}, {RESOURCE, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.name);
        // A new service per case starts with no boost running and no listeners, so the counts of
        // raised events begin at zero.
        Boosts service;
        std::vector<BoostState> raised;
        (service.*c.kind.event)().Add([&](BoostState s) { raised.push_back(s); });
        float start = GameTime();
        (service.*c.kind.enable)();
        ASSERT_EQ(raised.size(), 1u);
        EXPECT_TRUE(raised[0].enabled);
        // The end is an absolute game time, not a remaining length: a damage boost started at 10 s
        // would carry 130.
        EXPECT_FLOAT_EQ(raised[0].endTime, start + c.seconds);
        EXPECT_EQ((service.*c.kind.state)(), raised[0]);

        RunSeconds(c.seconds / 2);
        // The pause comes halfway. For damage, 60 s played plus 60 s paused would already make up
        // the full 120, so a boost that counted real time would be over at the next check.
        world->time.timeScale = 0.0f; // paused: a minute of real time goes by
        RunSeconds(60);
        world->time.timeScale = 1.0f;
        // Brings the played time to 0.3 s before the end, 119.7 s of 120 or 89.7 s of 90. The half
        // second that follows crosses it to 120.2 or 90.2, which brackets the end closely without
        // depending on one exact frame.
        RunSeconds(c.seconds / 2 - 0.3f);
        EXPECT_TRUE(Running(c.kind, service)) << "game time " << GameTime() - start;
        RunSeconds(0.5f);
        EXPECT_FALSE(Running(c.kind, service));
        ASSERT_EQ(raised.size(), 2u);
        // The event is raised once more at the end, with a default state, which listeners can tell
        // from a running boost.
        EXPECT_EQ(raised[1], BoostState{});
    }
}

// The three buttons: their placement and the boost a watched ad starts (none for the base).
struct ButtonKind {
    const char* prefab; // "" : a bare RewardAdButton
    const char* placement;
    // Null means that a watched ad starts neither boost, and the comparison in the watched-ad test
    // relies on that.
    const BoostKind* boost;
};
const ButtonKind BUTTONS[] = {
    {"Prefabs/Publisher/DoubleDamageReward", "AD_REWARDED_DOUBLE_DAMAGE", &DAMAGE},
    {"Prefabs/Publisher/DoubleResourceReward", "AD_REWARDED_DOUBLE_RESOURCE", &RESOURCE},
    {"", "AD_REWARDED_GENERIC_SKIP", nullptr},
};

struct RewardButtons : RewardedBoosts {
    RewardAdButton* Make(const ButtonKind& kind) { return Make(kind, boosts); }
    RewardAdButton* Make(const ButtonKind& kind, Boosts& service) {
        RewardAdButton* button = nullptr;
        // Looks at the first character, so an empty path takes the branch that builds a bare
        // button without a prefab.
        if (*kind.prefab) {
            button = Spawn<RewardAdButton>(kind.prefab);
        } else {
            Engine::GameObject* go = Engine::CreateUiChild(canvas->transform, "RewardAdButton");
            button = go->AddComponent<RewardAdButton>();
        }
        // Only the matching class is handed the service. The casts give null for the base button,
        // and for a failed spawn, so both lines are skipped there and the caller receives the
        // pointer as it is.
        if (auto* damage = dynamic_cast<Framework::DoubleDamageReward*>(button)) damage->Construct(&service);
        if (auto* resource = dynamic_cast<Framework::DoubleResourceReward*>(button)) resource->Construct(&service);
        return button;
    }
    static bool Shown(RewardAdButton* b) { return b->gameObject()->activeSelf(); }
};

TEST_F(RewardButtons, AnOfferStaysItsConfiguredTimeAndAnotherOfferRestartsIt) {
    RewardAdButton* button = Make(BUTTONS[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetAdString(), "AD_REWARDED_DOUBLE_DAMAGE");
    button->Show();
    EXPECT_TRUE(Shown(button));
    RunSeconds(10);
    button->Show();
    // 24.7 s after the first offer but 14.7 s after the second. If the second Show had not
    // restarted the 15 s, the button would have gone long ago; half a second later, at 15.2 s, it
    // must be hidden.
    RunSeconds(14.7f);
    EXPECT_TRUE(Shown(button)) << "15 s from the second offer, not the first";
    EXPECT_TRUE(button->offered());
    RunSeconds(0.5f);
    EXPECT_FALSE(Shown(button));
    EXPECT_FALSE(button->offered());
}

TEST_F(RewardButtons, AreHiddenAtOnceWithoutAReadyAdOrWhileTheirOwnBoostRuns) {
    for (const ButtonKind& kind : BUTTONS) {
        SCOPED_TRACE(kind.placement);
        RewardAdButton* button = Make(kind);
        ASSERT_NE(button, nullptr);
        // Show itself looks at availability and hides the button when no ad is ready, so an offer
        // that cannot be kept never appears.
        ads->rewardedReady = false;
        button->Show();
        EXPECT_FALSE(Shown(button)) << "no ad ready";
        ads->rewardedReady = true;
        button->Show();
        EXPECT_TRUE(Shown(button));
    }
    // A running boost hides its own offer, not the other one.
    RewardAdButton* damage = Make(BUTTONS[0]);
    RewardAdButton* resource = Make(BUTTONS[1]);
    // Started before Show, because the check under test is the one Show makes for a boost that
    // already runs.
    boosts.EnableDoubleDamage();
    damage->Show();
    resource->Show();
    EXPECT_FALSE(Shown(damage));
    EXPECT_FALSE(damage->offered());
    EXPECT_TRUE(Shown(resource));
    boosts.EnableDoubleResource();
    resource->Show();
    EXPECT_FALSE(Shown(resource));
}

TEST_F(RewardButtons, AWatchedAdStartsTheButtonsBoostAndAnAdClosedEarlyGrantsNothing) {
    for (bool granted : {false, true}) {
        for (const ButtonKind& kind : BUTTONS) {
            SCOPED_TRACE(std::string(kind.placement) + (granted ? " watched" : " closed early"));
            Boosts service;
            ads->rewardedShows.clear();
            RewardAdButton* button = Make(kind, service);
            button->Show();
            button->ForceClick();
            ASSERT_EQ(ads->rewardedShows, std::vector<std::string>{kind.placement});
            EXPECT_TRUE(Shown(button)) << "the offer waits for the ad's end";
            // Runs the callback the button passed to ShowRewarded. Until then the offer stays
            // visible, whatever the outcome will be.
            ads->EndRewarded(granted);
            EXPECT_FALSE(Shown(button));
            EXPECT_FALSE(button->offered()) << "the hide timer is cancelled";
            // Both boosts are checked each time, so a button that started the wrong one is caught.
            // After a watched resource ad only RESOURCE may run; for the bare button the null
            // boost matches neither, so both must be off.
            for (const BoostKind* boost : {&DAMAGE, &RESOURCE})
                EXPECT_EQ(Running(*boost, service), granted && boost == kind.boost) << boost->name;
        }
    }
}

TEST_F(RewardButtons, AClickWithoutAReadyAdDoesNothing) {
    RewardAdButton* button = Make(BUTTONS[0]);
    button->Show();
    // The ad was ready when the offer appeared and is gone at the click, so the click has to check
    // again. It leaves the offer and its timer alone, and the player can try again until the offer
    // runs out.
    ads->rewardedReady = false;
    button->ForceClick();
    EXPECT_TRUE(ads->rewardedShows.empty());
    EXPECT_TRUE(Shown(button));
    EXPECT_TRUE(button->offered());
    EXPECT_FALSE(Running(DAMAGE));
}

// ---- boost timers --------------------------------------------------------------------------
struct BoostTimers : RewardedBoosts {
    Framework::TimerWidget* Make(const std::string& prefab) { return Make(prefab, boosts); }
    // The service is handed over before the caller runs Init, which needs it to read the boost's
    // state.
    Framework::TimerWidget* Make(const std::string& prefab, Boosts& service) {
        Framework::TimerWidget* timer = Spawn<Framework::TimerWidget>(prefab);
        if (auto* d = dynamic_cast<Framework::DoubleDamageTimerWidget*>(timer)) d->Construct(&service);
        if (auto* r = dynamic_cast<Framework::DoubleResourceTimerWidget*>(timer)) r->Construct(&service);
        return timer;
    }
    static std::string TimeText(Framework::TimerWidget* timer) {
        for (Engine::Text* text : timer->GetComponentsInChildren<Engine::Text>(true))
            if (text->gameObject()->GetName() == "Time") return text->GetText();
        // Text that no timer produces, so a missing "Time" child fails with a message that names
        // the cause.
        return "<no Time text>";
    }
    static float Fill(Framework::TimerWidget* timer) {
        for (Engine::Image* image : timer->GetComponentsInChildren<Engine::Image>(true))
            if (image->gameObject()->GetName() == "Fill") return image->fillAmount;
        // Outside the 0 to 1 range of a fill, so a missing "Fill" image cannot pass for an empty
        // bar.
        return -1.0f;
    }
};

TEST_F(BoostTimers, EachTimerFollowsItsOwnBoostFromStartToEnd) {
    struct Case {
        const char* prefab;
        const BoostKind& own;
        const BoostKind& other;
        const char* atStart;
        const char* afterAMinute;
        // The share of the full length still left after 60 s: 60 of 120 is 0.5, and 30 of 90 is a
        // third. Below one minute the text drops the minutes and reads "30s".
        float fillAfterAMinute;
    } cases[] = {
        {"Prefabs/Publisher/DoubleDamageTimer", DAMAGE, RESOURCE, "2m 0s", "1m 0s", 0.5f},
        {"Prefabs/Publisher/DoubleResourceTimer", RESOURCE, DAMAGE, "1m 30s", "30s", 1.0f / 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        Boosts service;
        Framework::TimerWidget* timer = Make(c.prefab, service);
        ASSERT_NE(timer, nullptr);
        timer->Init();
        EXPECT_FALSE(timer->gameObject()->activeSelf()) << "hidden until its boost starts";
        (service.*c.other.enable)();
        EXPECT_FALSE(timer->gameObject()->activeSelf()) << "the other boost is not its own";
        (service.*c.own.enable)();
        ASSERT_TRUE(timer->gameObject()->activeSelf());
        // One very short frame lets the widget refresh. About 119.99 s are left then and the text
        // must still read "2m 0s", so the seconds are not simply cut off.
        Frames(1, 0.01);
        EXPECT_EQ(TimeText(timer), c.atStart);
        EXPECT_NEAR(Fill(timer), 1.0f, 0.01f);
        RunSeconds(60);
        EXPECT_EQ(TimeText(timer), c.afterAMinute);
        EXPECT_NEAR(Fill(timer), c.fillAfterAMinute, 0.01f);
        // Takes the total to 121 s, past the end of the longer boost as well.
        RunSeconds(61);
        EXPECT_FALSE(timer->gameObject()->activeSelf()) << "gone with its boost";
    }
}

TEST_F(BoostTimers, ATimerSetUpWhileItsBoostRunsShowsItAtOnce) {
    // The change event was raised before the widget existed, so Init has to read the current state
    // instead of waiting for an event. After 20 s of the 120, 100 s are left, shown as "1m 40s".
    boosts.EnableDoubleDamage();
    RunSeconds(20);
    Framework::TimerWidget* timer = Make("Prefabs/Publisher/DoubleDamageTimer");
    timer->Init();
    ASSERT_TRUE(timer->gameObject()->activeSelf());
    Frames(1, 0.01);
    EXPECT_EQ(TimeText(timer), "1m 40s");
}

} // namespace
