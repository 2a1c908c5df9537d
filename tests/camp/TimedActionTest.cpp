// Timed actions through the camp building: start, progress from the wall clock, completion,
// restarts, clock changes, skips by rewarded ad, claims, and the start-time text.
#include "CampTestSupport.h"

#include "app/App.h"
#include "app/WeaponConfig.h"
#include "camp/ActionProgressFloatingInfo.h"
#include "camp/ActionTime.h"
#include "camp/CampBehaviour.h"
#include "camp/VehicleBehaviour.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "hud/ActionCompletedNotificationDialog.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/Button.h"
#include "ui/FloatingDialog.h"
#include "ui/ProgressBar.h"
#include "ui/UIManager.h"

#include <gmock/gmock.h>

namespace CampTest {
namespace {

using Framework::ActionTime::Format;
using Framework::ActionTime::Parse;

// The same id goes to the building and into the seeded records' buildingId. That match is how a
// building finds its own running action, so a test that seeds a record must use this constant for
// both.
constexpr const char* CAMP_ID = "5b7f3c2a-9d41-4e8b-a6c0-1f2e3d4c5b6a";
const Engine::Vector3 CAMP_AT{6, 0, 5};

TEST(ActionTimeTest, WritesInvariantFormTruncatedAndReadsItBack) {
    // The 999 ms tell truncation from rounding: a writer that rounded would give 09:05:05.
    Engine::DateTime t = Engine::DateTime::FromParts(2026, 3, 7, 9, 5, 4, 999);
    EXPECT_EQ(Format(t), "03/07/2026 09:05:04");
    ASSERT_TRUE(Parse("03/07/2026 09:05:04").has_value());
    EXPECT_EQ(*Parse("03/07/2026 09:05:04"), t.TruncatedToSeconds());
    EXPECT_EQ(*Parse("12/31/1999 23:59:59"), Engine::DateTime::FromParts(1999, 12, 31, 23, 59, 59));
    // The dated entries each break one rule: month 13, 30 February, hour 24, and a valid time with
    // trailing text. The last shows that the whole string has to be consumed, not just a readable
    // prefix.
    for (const char* bad : {"", "yesterday", "13/01/2026 10:00:00", "02/30/2026 10:00:00", "01/01/2026 24:00:00",
                            "01/01/2026 10:00:00 junk"})
        EXPECT_FALSE(Parse(bad).has_value()) << bad;
}

// Here camp stays null until Make() runs or the test builds it itself. Tests that need a record in
// the save before the building exists skip Make() and repeat its steps in their own order.
struct CampTest : CampFixture {
    Framework::CampBehaviour* camp = nullptr;
    // at(0) throws when no upgrade is recorded, so call this only after a start or a seeded
    // record. It returns a reference into the save, so a value to compare later has to be copied
    // out first.
    Framework::ActionData& Record() { return Framework::App::gameSaveData->weaponUpgrades.at(0).actionData; }
    int Notifications() const { return static_cast<int>(Banner()->QueuedCount()); }
    void Make(int duration = 60) {
        MakeScene();
        // Level 2 is the level this upgrade leads to, so its upgradeDuration sets the countdown.
        // It is set before the building is made, which lets a building that finds a record on
        // creation read the right duration.
        AxeLevel(2)->upgradeDuration = duration;
        camp = MakeBuilding<Framework::CampBehaviour>(CAMP_ID, CAMP_AT);
    }
    // The building asks again while its countdown reads below 0; the manager keeps one arrow.
    void ExpectOnlyAddedWaypoints() {
        // Without this check an empty list would pass the loop below unnoticed.
        ASSERT_FALSE(waypoints.empty());
        for (const std::string& w : waypoints)
            EXPECT_EQ(w, std::string("+") + CAMP_ID);
    }
    // 40 wood and 5 metal cover the cost of 30 and 2 with some left, so a double payment or a
    // missing one shows in the remainder. Needs camp to be set.
    void Start() {
        SetAmount("Wood", 40);
        SetAmount("Metal", 5);
        camp->StartAction();
    }
};

TEST_F(CampTest, StartingPaysBothViewsOnceAndShowsTheWidget) {
    Make();
    SetAmount("Wood", 40);
    SetAmount("Metal", 5);
    // No stock can read -1, so the value also shows whether the event was raised at all.
    int woodWhenStarted = -1;
    camp->OnUpgradeStarted.Add([&] { woodWhenStarted = Live("Wood"); });
    camp->StartAction();
    EXPECT_EQ(woodWhenStarted, 40); // raised before the payment
    // 40 - 30 = 10 wood and 5 - 2 = 3 metal. The live stock and the save are checked separately
    // because a payment that reached one but not the other would come apart at the next load.
    EXPECT_EQ(Live("Wood"), 10);
    EXPECT_EQ(Saved("Wood"), 10);
    EXPECT_EQ(Live("Metal"), 3);
    EXPECT_EQ(Saved("Metal"), 3);
    ASSERT_EQ(Framework::App::gameSaveData->weaponUpgrades.size(), 1u);
    EXPECT_EQ(Record().buildingId, CAMP_ID);
    // No frame runs between the start and this check, so the clock still reads the moment that was
    // recorded.
    EXPECT_EQ(Record().startTime, Format(clock.Now()));
    EXPECT_THAT(StoredGame(), ::testing::HasSubstr(CAMP_ID));
    EXPECT_EQ(camp->actionDuration, 60);
    ASSERT_EQ(ProgressWidgets().size(), 1u);
    EXPECT_EQ(ProgressWidgets()[0]->AttachedToBuilding(), camp);

    camp->StartAction(); // one upgrade at a time
    EXPECT_EQ(Framework::App::gameSaveData->weaponUpgrades.size(), 1u);
}

TEST_F(CampTest, NothingStartsWhenShortOrAtTheLastLevel) {
    Make();
    // One below the 30 needed, while the metal is ample, so the wood alone refuses the start.
    SetAmount("Wood", 29);
    SetAmount("Metal", 5);
    EXPECT_FALSE(camp->CanPerformAction());
    camp->StartAction();
    EXPECT_TRUE(Framework::App::gameSaveData->weaponUpgrades.empty());
    EXPECT_EQ(Live("Wood"), 29);

    // Level 4 is the last one. With 1000 wood and the 5 metal still in stock, cost can no longer
    // be the reason for the refusal.
    Framework::App::gameSaveData->weapons[0].level = 4;
    SetAmount("Wood", 1000);
    EXPECT_FALSE(camp->CanPerformAction());
}

TEST_F(CampTest, CountsDownCompletesOnceAndRewritesTheStart) {
    Make();
    Start();
    Frames(1);
    EXPECT_EQ(camp->SecondsLeft(), 60);
    Seconds(30);
    // The tolerance of 0.02 is 1.2 s out of 60, which leaves room for a start time stored in whole
    // seconds.
    EXPECT_NEAR(camp->ActionProgress(), 0.5f, 0.02f);
    EXPECT_EQ(camp->SecondsLeft(), 30);
    EXPECT_EQ(Notifications(), 0);
    EXPECT_TRUE(waypoints.empty());

    // 30 s played plus a jump of 31 s make 61, one second past the end. The jump moves the wall
    // clock without running frames, so a single frame has to notice it.
    clock.JumpWallClock(31);
    Frames(1);
    EXPECT_TRUE(Record().isCompleted);
    // Completion moves the start to exactly one duration before now. Elapsed time then equals the
    // duration however late the end was noticed, and a later load reads the action as done.
    EXPECT_EQ(Record().startTime, Format(clock.Now().AddSeconds(-60)));
    EXPECT_EQ(camp->SecondsLeft(), 0);
    EXPECT_FLOAT_EQ(camp->ActionProgress(), 1.0f);
    EXPECT_EQ(Notifications(), 1);
    ExpectOnlyAddedWaypoints();
    // The action stays past its end on each of these frames, so the completed flag has to stop the
    // notification from being queued again.
    Seconds(5);
    EXPECT_EQ(Notifications(), 1);
    EXPECT_FLOAT_EQ(camp->ActionProgress(), 1.0f);
}

TEST_F(CampTest, ClockSetBackReadsNoProgressAndMoreThanTheDuration) {
    Make();
    Start();
    Frames(1);
    // Now lies about 120 s before the recorded start, so the elapsed time is negative. Progress is
    // held at 0, but the seconds left are not capped at the duration and come to about 60 + 120 =
    // 180.
    clock.JumpWallClock(-120);
    Frames(1);
    EXPECT_FLOAT_EQ(camp->ActionProgress(), 0.0f);
    EXPECT_GT(camp->SecondsLeft(), 60);
    EXPECT_FALSE(Record().isCompleted);
    // -120 + 200 leaves the clock 80 s after the start, past the 60 s duration.
    clock.JumpWallClock(+200); // forward past the end: done on the next frame
    Frames(1);
    EXPECT_TRUE(Record().isCompleted);
}

TEST_F(CampTest, ZeroDurationCompletesOnTheFirstFrame) {
    // Elapsed time divided by a duration of 0 has no usable result, so this case must give a full
    // bar. A NaN would fail the comparison below.
    Make(0);
    Start();
    Frames(1);
    EXPECT_FLOAT_EQ(camp->ActionProgress(), 1.0f);
    EXPECT_TRUE(Record().isCompleted);
    EXPECT_EQ(Notifications(), 1);
}

TEST_F(CampTest, SkipByAdAnsweredFalseChangesNothingTrueCompletes) {
    Make();
    Start();
    // Two units away, inside the range in which the skip is offered.
    MovePlayer(CAMP_AT + Engine::Vector3(0, 0, -2));
    Frames(2);
    auto* widget = ProgressWidgets().at(0);
    ASSERT_TRUE(widget->WatchAdButton()->gameObject()->activeSelf());
    // A copy, because Record() refers to the live save and would follow a rewrite.
    std::string start = Record().startTime;
    // With the clock moved on 5 s, a start wrongly reset to the current time would differ from the
    // copy.
    clock.JumpWallClock(5);
    ads->result = false;
    widget->WatchAdButton()->ForceClick();
    EXPECT_EQ(ads->shown, std::vector<std::string>{"AD_REWARDED_WEAPON_UPGRADE_SKIP"});
    EXPECT_FALSE(widget->WatchAdButton()->gameObject()->activeSelf()); // hidden until the next frame
    EXPECT_EQ(Record().startTime, start);
    EXPECT_FALSE(Record().isCompleted);
    Frames(1);
    EXPECT_TRUE(widget->WatchAdButton()->gameObject()->activeSelf());

    ads->result = true;
    // No frame runs before the next checks: the rewarded answer completes the action within the
    // click itself.
    widget->WatchAdButton()->ForceClick();
    EXPECT_TRUE(Record().isCompleted);
    // The stored text holds whole seconds, so the clock is truncated before the 60 s are taken
    // off.
    EXPECT_EQ(*Parse(Record().startTime), clock.Now().TruncatedToSeconds().AddSeconds(-60));
    // This frame sees an action that is already complete and must not announce it a second time.
    Frames(1);
    EXPECT_FLOAT_EQ(camp->ActionProgress(), 1.0f);
    EXPECT_EQ(Notifications(), 1);
}

TEST_F(CampTest, ClaimRemovesTheWaypointFirstThenRaisesTheLevel) {
    Make();
    Start();
    Frames(1);
    clock.JumpWallClock(61);
    Frames(1);
    auto* widget = ProgressWidgets().at(0);
    ASSERT_TRUE(widget->ClaimButton()->gameObject()->activeSelf());
    // Clears the arrows added on completion, so that the first entry from here on comes from the
    // claim.
    waypoints.clear();
    std::vector<std::string> whenLevelRose;
    // Copies the waypoint list at the moment the level rises. Looking at the list after the click
    // would show that both things happened, but not in which order.
    weapon->OnLevelUpdated.Add([&] { whenLevelRose = waypoints; });
    widget->ClaimButton()->ForceClick();
    ASSERT_FALSE(whenLevelRose.empty()); // the waypoint was gone before the level rose
    EXPECT_EQ(whenLevelRose.front(), std::string("-") + CAMP_ID);
    EXPECT_EQ(weapon->CurrentWeaponLevel(), 2);
    EXPECT_TRUE(Framework::App::gameSaveData->weaponUpgrades.empty());
    EXPECT_FALSE(widget->gameObject()->activeSelf());
    EXPECT_EQ(camp->Upgrade(), nullptr);
    camp->FinishAction(); // nothing attached any more
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Upgrade is null"));
    EXPECT_EQ(weapon->CurrentWeaponLevel(), 2);
}

TEST_F(CampTest, CompletingWithoutARecordOnlyLogs) {
    Make();
    // Nothing was started, so no record is attached. The call has to log and return before it
    // touches the record or the banner.
    camp->CompleteProgress();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Upgrade is null"));
    EXPECT_EQ(Notifications(), 0);
}

// A game closed during a 60 s upgrade and opened 10 minutes later.
TEST_F(CampTest, ReopenedPastTheEndIsReadyOnTheFirstFrameWithOneNotification) {
    // Make() would build the camp too early here: the record must already be in the save when the
    // building is created, since that is when it looks for its own action.
    MakeScene();
    AxeLevel(2)->upgradeDuration = 60;
    Framework::WeaponActionData running;
    running.weaponId = weapon->currentWeaponId();
    running.actionData.buildingId = CAMP_ID;
    // 600 s ago against a duration of 60. The action ended nine minutes before this building
    // existed, so no frame ever saw it cross the end.
    running.actionData.startTime = Format(clock.Now().AddSeconds(-600));
    Framework::App::gameSaveData->weaponUpgrades.push_back(running);
    camp = MakeBuilding<Framework::CampBehaviour>(CAMP_ID, CAMP_AT);
    EXPECT_EQ(camp->actionDuration, 60);
    EXPECT_EQ(ProgressWidgets().size(), 1u);
    Frames(1);
    EXPECT_TRUE(Record().isCompleted);
    EXPECT_EQ(Notifications(), 1);
    // The start now reads 60 s ago instead of 600, the same rewrite as for an action that ends
    // during play.
    EXPECT_EQ(Record().startTime, Format(clock.Now().AddSeconds(-60)));
    ExpectOnlyAddedWaypoints();

    // Opened again while Ready: no second notification, the claim is offered, the waypoint returns.
    Engine::Object::Destroy(camp->gameObject());
    // A frame passes before the list is cleared, so that anything the old building still reports
    // does not count for the new one.
    Frames(1);
    waypoints.clear();
    Banner()->EnqueueNotification({});
    // Taken after the extra entry, so any growth from here on must come from the reopened
    // building.
    std::size_t before = Banner()->QueuedCount();
    // The rewritten start now lies about 90 s back, still past the duration. The record's
    // completed flag is what marks the action as already announced.
    clock.JumpWallClock(30);
    camp = MakeBuilding<Framework::CampBehaviour>(CAMP_ID, CAMP_AT);
    Frames(2);
    EXPECT_EQ(Banner()->QueuedCount(), before);
    ExpectOnlyAddedWaypoints();
    auto widgets = ProgressWidgets();
    ASSERT_FALSE(widgets.empty());
    // The newest widget is checked, because one from the destroyed building may still be in the
    // list.
    EXPECT_TRUE(widgets.back()->ClaimButton()->gameObject()->activeSelf());
}

TEST_F(CampTest, UnreadableStartTimeIsReportedKeptAndOfferedAsDone) {
    MakeScene();
    AxeLevel(2)->upgradeDuration = 60;
    Framework::WeaponActionData broken;
    broken.weaponId = weapon->currentWeaponId();
    broken.actionData.buildingId = CAMP_ID;
    // Dots instead of slashes, and hour 25 with minute 61: Parse returns no value for this.
    broken.actionData.startTime = "31.12.2025 25:61";
    Framework::App::gameSaveData->weaponUpgrades.push_back(broken);
    camp = MakeBuilding<Framework::CampBehaviour>(CAMP_ID, CAMP_AT);
    // Three frames with one log line expected, so the report must not repeat on each frame.
    Frames(3);
    EXPECT_EQ(LogCount(std::string("Building ") + CAMP_ID + ": unreadable action start time"), 1);
    // The record has to survive, because the player has already paid for this upgrade. Offering it
    // as done costs the player nothing.
    ASSERT_EQ(Framework::App::gameSaveData->weaponUpgrades.size(), 1u);
    EXPECT_TRUE(Record().isCompleted);
    EXPECT_TRUE(Parse(Record().startTime).has_value()); // rewritten readable by the completion
    EXPECT_FLOAT_EQ(camp->ActionProgress(), 1.0f);
    EXPECT_TRUE(ProgressWidgets().at(0)->ClaimButton()->gameObject()->activeSelf());
}

TEST_F(CampTest, DialogOpensNearWhenIdleAndStaysClosedWhileBusy) {
    Make();
    auto* dialog = camp->BuildingActionDialog();
    ASSERT_NE(dialog, nullptr);
    // 6 and 8 units off along the two axes, so 10 from the camp and well out of reach.
    MovePlayer({0, 0, -3});
    Frames(1);
    EXPECT_FALSE(dialog->IsActive());
    int shown = 0;
    camp->OnShowUpgradeWidget.Add([&] { ++shown; });
    MovePlayer(CAMP_AT + Engine::Vector3(0.5f, 0, 0));
    Frames(1);
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->Target(), camp);
    EXPECT_EQ(shown, 1);
    Start();
    Seconds(2);
    EXPECT_FALSE(dialog->IsActive()); // busy
    // Set before the claim. The player still stands at the camp, so the panel could otherwise open
    // as soon as the building is idle again.
    camp->SetCanBeOpened(false);
    clock.JumpWallClock(100);
    Frames(1);
    ProgressWidgets().at(0)->ClaimButton()->ForceClick();
    Frames(2);
    EXPECT_FALSE(dialog->IsActive()); // the tutorial holds it closed
    camp->SetCanBeOpened(true);
    Frames(1);
    // Either dialog will do, since the claim raised the weapon's level and its notification may be
    // the one on screen.
    EXPECT_TRUE(dialog->IsActive() || ui->GetDialog("Framework.WeaponUpgradedNotificationDialog")->IsActive());
}

// ---- the progress widget -------------------------------------------------------------------
TEST(ProgressTimerText, MinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes appear from 60 s on and are not split into hours: 125 = 2 * 60 + 5 gives 02:05s, and
    // 3605 = 60 * 60 + 5 gives 60:05s. Below a minute the seconds stand alone, without padding.
    for (Case c : {Case{125, "02:05s"}, Case{45, "45s"}, Case{60, "01:00s"}, Case{0, "0s"}, Case{3605, "60:05s"}})
        EXPECT_EQ(Framework::ActionProgressFloatingInfo::TimerText(c.seconds), c.text) << c.seconds;
}

TEST_F(CampTest, WidgetCompactsAwayFromAFinishedActionAndOffersTheSkipOnlyNear) {
    Make();
    Start();
    MovePlayer({-20, 0, -20});
    Frames(2);
    auto* widget = ProgressWidgets().at(0);
    EXPECT_TRUE(widget->Opened()); // running: expanded wherever the player is
    EXPECT_FALSE(widget->WatchAdButton()->gameObject()->activeSelf());
    EXPECT_EQ(widget->Timer()->GetText(), "01:00s");
    MovePlayer(CAMP_AT + Engine::Vector3(3, 0, 0)); // inside adRange 4, outside interactDistance
    Frames(1);
    EXPECT_TRUE(widget->WatchAdButton()->gameObject()->activeSelf());

    // The frames already run plus 60 s take the action to its end, while the player is sent far
    // away again in the same step.
    clock.JumpWallClock(60);
    MovePlayer({-20, 0, -20});
    Frames(1);
    EXPECT_FALSE(widget->Opened());
    EXPECT_TRUE(widget->ClaimShowed());
    // The panel gets a quarter of a second to shrink to its compact width of 100.
    Seconds(0.25);
    EXPECT_NEAR(widget->UpgradeInfo()->sizeDelta().x, 100.0f, 0.5f);
    MovePlayer(CAMP_AT);
    Frames(1);
    EXPECT_TRUE(widget->Opened());
    EXPECT_TRUE(widget->ClaimButton()->gameObject()->activeSelf());
    // Once the action is done the claim button is shown and the bar is not.
    EXPECT_FALSE(widget->GetProgressBar()->gameObject()->activeSelf());
}

} // namespace
} // namespace CampTest
