// Ads in a real window (SDL's offscreen driver) for a player past the tutorial, with the house
// ads on screen (tests/e2e/fixtures/ads-settings.json: the game's build settings with quick,
// always-filled loads). The script (tests/e2e/rewarded-boost.json) chops a tree at normal
// damage, breaks a bush after the first-run start delay so the "AD IN 5" warning runs into an
// interstitial, closes it, takes the HUD's double-damage offer, watches the rewarded ad to its
// end, breaks a fresh small tree with doubled hits and, 120 s of game time later, hits at
// normal damage again. Checked: the saved breaks, the analytics log and the screenshots.
//
// A second run takes both boosts at the window's full 540×960, with the HUD offering one every
// 5 s (the saved configuration copy is the served fixture), and checks that the house ad's
// "Ad · done" and both boost timers keep their label and time on one line inside their pills.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace E2e;

namespace {

// content/Prefabs/Level/CampMap.prefab.json
const char* NORTH_EAST_TREE = "0a8c8214-bed3-5b34-a8cc-93826ea6b41a"; // chopped at normal damage
const char* EAST_BUSH = "b4416940-2b05-5709-8aa4-76575c5487e0";       // its break warns of the ad
// 50 health: five swings of the level-1 axe (0.6 s apart, about 2.8 s from standing still), three
// with double damage (about 1.7 s). The script leaves it 2.2 s after stopping by it.
const char* EAST_TREE = "bc269d70-5595-5c9e-8aa4-1d88376eab21";

TEST(RewardedBoost, WarnedInterstitialThenADoubleDamageAdDoublesTheHitsFor120Seconds) {
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest (SCRAPWOOD_SOURCE_DIR)";
    fs::path e2e = fs::path(source) / "tests" / "e2e";
    ScratchDir scratch("scrapwood_e2e_rewarded_boost");
    const fs::path& dir = scratch.path;
    WriteReturningPlayer(dir / "data", 3);
    // Half the default window and 30 frames a second keep the three minutes of play cheap on
    // the software renderer; the checks below are in layout pixels, whatever the window.
    ASSERT_TRUE(RunGame("--window 270x480 --fixed-dt 0.033333 --data-dir '" + (dir / "data").string() +
                            "' --settings '" + (e2e / "fixtures" / "ads-settings.json").string() +
                            "' --input-script '" + (e2e / "rewarded-boost.json").string() + "'",
                        dir / "out.txt", dir))
        << Read(dir / "out.txt");
    std::string log = Read(dir / "out.txt");
    ASSERT_NE(log.find("rewarded-boost: done"), std::string::npos) << log;

    // The breaks: the east tree went down within the 2.2 s the player stood by it.
    std::string save = Read(dir / "data" / "Saves" / "GameSaveData.json");
    std::string destroyed = DestroyedObjects(save);
    for (const char* id : {NORTH_EAST_TREE, EAST_BUSH, EAST_TREE})
        EXPECT_NE(destroyed.find(id), std::string::npos) << id << "\n" << save;
    EXPECT_GT(AmountIn(save, "Wood"), 3) << save;

    // The analytics log, in the order things happened.
    std::vector<Event> events = Events(dir / "data" / "analytics" / "events.jsonl");
    int appStart = Find(events, "app_start");
    int bannerInit = Find(events, "banner_init");
    int bannerShown = Find(events, "banner_shown");
    int intStart = Find(events, "int_start");
    int intShown = Find(events, "int_shown");
    int rewStart = Find(events, "rew_start");
    int rewShown = Find(events, "rew_shown");
    int rewPaid = Find(events, "rew_paid");
    ASSERT_GE(appStart, 0);
    EXPECT_GT(bannerInit, appStart) << "the banner waits for the layer";
    ASSERT_GT(bannerShown, bannerInit);
    EXPECT_EQ(events[bannerInit].context, "");
    EXPECT_TRUE(events[bannerInit].batch);
    EXPECT_EQ(events[bannerShown].placement, "banner");
    ASSERT_GE(intStart, 0);
    ASSERT_GT(intShown, intStart);
    ASSERT_GT(rewStart, intShown) << "the interstitial came first, then the rewarded ad";
    ASSERT_GT(rewShown, rewStart);
    ASSERT_GT(rewPaid, rewStart);
    for (int i : {intStart, intShown})
        EXPECT_EQ(events[i].placement, "AD_TIMED_INTERSTITIAL") << events[i].name;
    for (int i : {rewStart, rewShown, rewPaid})
        EXPECT_EQ(events[i].placement, "AD_REWARDED_DOUBLE_DAMAGE") << events[i].name;
    for (int i : {intStart, intShown, rewStart, rewShown}) {
        EXPECT_EQ(events[i].context, events[i].placement) << events[i].name;
        EXPECT_FALSE(events[i].batch) << events[i].name;
    }
    // The east tree broke within after_rewarded (45 s) of the rewarded ad: no second interstitial.
    EXPECT_EQ(Count(events, "int_start"), 1);
    EXPECT_EQ(Count(events, "rew_start"), 1);

    // The screenshots, in 540×960 layout pixels from the top-left.
    auto shot = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(s.Load(dir / name)) << name;
        return s;
    };
    Shot normalHit = shot("normal-hit.png"), firstBreak = shot("first-break.png"), banner = shot("banner.png"),
         beforeWarning = shot("before-warning.png"), warning = shot("warning.png"),
         warningLater = shot("warning-later.png"), interstitial = shot("interstitial.png"),
         afterInterstitial = shot("after-interstitial.png"), offer = shot("offer.png"), rewarded = shot("rewarded.png"),
         doubleHit = shot("double-hit.png"), ending = shot("boost-ending.png"), afterBoost = shot("after-boost.png");
    const std::array<int, 3> WHITE{255, 255, 255}, WARNING_YELLOW{255, 210, 74}, DAMAGE_RED{216, 65, 47},
        TIMER_PILL{43, 33, 24};
    // The banner: a white strip along the bottom, from 5 s after the layer's start.
    EXPECT_LT(normalHit.Share(0, 885, 540, 955, WHITE, 12), 0.05f) << "no banner in the first seconds";
    EXPECT_GT(banner.Share(0, 885, 540, 955, WHITE, 12), 0.5f);
    // The warning's yellow countdown text under the HUD while it runs, and not before: the first
    // tree broke within the first-run start delay (30 s), when no interstitial may be shown.
    EXPECT_LT(firstBreak.Share(190, 262, 350, 300, WARNING_YELLOW, 45), 0.01f);
    EXPECT_LT(beforeWarning.Share(190, 262, 350, 300, WARNING_YELLOW, 45), 0.01f);
    EXPECT_GT(warning.Share(190, 262, 350, 300, WARNING_YELLOW, 45), 0.1f);
    EXPECT_GT(warningLater.Share(190, 262, 350, 300, WARNING_YELLOW, 45), 0.1f);
    // Both full-screen ads: the screen dimmed behind the card and the light close button.
    for (const Shot* full : {&interstitial, &rewarded}) {
        EXPECT_LT(full->Brightness(0, 400, 40, 800), 60.0f) << "dimmed";
        EXPECT_GT(full->Brightness(462, 28, 514, 76), 180.0f) << "the close button";
    }
    EXPECT_GT(afterInterstitial.Brightness(0, 400, 40, 800), 100.0f) << "closed";
    // The HUD's red double-damage offer on the right.
    EXPECT_GT(offer.Share(425, 255, 505, 335, DAMAGE_RED, 45), 0.4f);
    // The boost timer under the weapon badge: red while it runs, its pill until the end, gone after.
    // (gone: nearly nothing within 12 of the pill's flat colour; the shaded world can come within 30)
    EXPECT_LT(afterInterstitial.Share(20, 195, 160, 240, TIMER_PILL, 12), 0.05f);
    EXPECT_GT(doubleHit.Share(25, 200, 155, 236, DAMAGE_RED, 45), 0.2f);
    EXPECT_GT(ending.Share(20, 195, 160, 240, TIMER_PILL, 30), 0.2f) << "2 s left";
    EXPECT_LT(afterBoost.Share(20, 195, 160, 240, TIMER_PILL, 12), 0.05f) << "120 s of game time are over";
    EXPECT_LT(afterBoost.Share(25, 200, 155, 236, DAMAGE_RED, 45), 0.05f);
}

// Share of text-white pixels in a box of a screenshot (the labels are white over dark pills).
float TextShare(const Shot& s, int x0, int y0, int x1, int y1) { return s.Share(x0, y0, x1, y1, {255, 255, 255}, 40); }

TEST(RewardedBoost, TheWatchedAdsLabelAndBothBoostTimersReadOnOneLine) {
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest (SCRAPWOOD_SOURCE_DIR)";
    fs::path e2e = fs::path(source) / "tests" / "e2e";
    ScratchDir scratch("scrapwood_e2e_boost_labels");
    const fs::path& dir = scratch.path;
    WriteReturningPlayer(dir / "data", 3);
    // The ads settings' game id; with no server the saved copy is the configuration in force.
    Write(dir / "data" / "Saves" /
              (std::string("GameConfig_00000000000000000000000000000000_") + SCRAPWOOD_VERSION + ".json"),
          Read(e2e / "fixtures" / "served-config.json"));
    // The first offer (double damage) comes 5 s after the camp is ready; the double-resource
    // offer is the HUD's third pick. Each ad runs 5 s and is closed once it says "done".
    Write(dir / "script.json", R"({"actions": [
  {"t": 7.5, "action": "tap", "path": "UI/GameplayDialog/RewardButtons/DoubleDamageReward"},
  {"t": 12.9, "action": "screenshot", "path": "ad-done.png"},
  {"t": 13.2, "action": "tap", "path": "[AdSdk]/Fullscreen/Close"},
  {"t": 22.5, "action": "tap", "path": "UI/GameplayDialog/RewardButtons/DoubleResourceReward"},
  {"t": 28.2, "action": "tap", "path": "[AdSdk]/Fullscreen/Close"},
  {"t": 29.0, "action": "screenshot", "path": "timers.png"},
  {"t": 29.0, "action": "log", "text": "boost-labels: done"},
  {"t": 29.0, "action": "quit"}
]})");
    ASSERT_TRUE(RunGame("--fixed-dt 0.033333 --data-dir '" + (dir / "data").string() + "' --settings '" +
                            (e2e / "fixtures" / "ads-settings.json").string() + "' --input-script '" +
                            (dir / "script.json").string() + "'",
                        dir / "out.txt", dir))
        << Read(dir / "out.txt");
    std::string log = Read(dir / "out.txt");
    ASSERT_NE(log.find("boost-labels: done"), std::string::npos) << log;
    ASSERT_EQ(log.find("(tap):"), std::string::npos) << "both offers were up when tapped\n" << log;
    std::vector<Event> events = Events(dir / "data" / "analytics" / "events.jsonl");
    ASSERT_EQ(Count(events, "rew_paid"), 2) << "both ads were watched to their reward";

    Shot adDone, timers;
    ASSERT_TRUE(adDone.Load(dir / "ad-done.png"));
    ASSERT_TRUE(timers.Load(dir / "timers.png"));
    // The countdown pill (20..184 × 24..76): "Ad · done" is one line across it, nothing above
    // or below that line, and its last word reaches the pill's right part.
    EXPECT_GT(TextShare(adDone, 30, 38, 90, 62), 0.1f) << "\"Ad\"";
    EXPECT_GT(TextShare(adDone, 120, 38, 180, 62), 0.1f) << "\"done\" on the same line";
    EXPECT_LT(TextShare(adDone, 24, 26, 184, 34), 0.005f) << "no line above";
    EXPECT_LT(TextShare(adDone, 24, 66, 184, 76), 0.005f) << "no line below";
    // The two timers under the weapon badge (14..214, 196..240 and 246..290): the label on the
    // left and the time on the right of one line, with a clear gap between them.
    const std::array<int, 3> DAMAGE_RED{216, 65, 47}, LOOT_GREEN{95, 158, 58};
    struct Timer {
        const char* what;
        int top;
        std::array<int, 3> fill;
    } pills[] = {{"x2 DMG", 196, DAMAGE_RED}, {"x2 LOOT", 246, LOOT_GREEN}};
    for (const Timer& t : pills) {
        SCOPED_TRACE(t.what);
        EXPECT_GT(timers.Share(20, t.top + 4, 208, t.top + 40, t.fill, 45), 0.15f) << "the running fill";
        EXPECT_GT(TextShare(timers, 28, t.top + 14, 100, t.top + 30), 0.08f) << "the label";
        EXPECT_GT(TextShare(timers, 130, t.top + 14, 200, t.top + 30), 0.08f) << "the time";
        EXPECT_LT(TextShare(timers, 108, t.top + 8, 122, t.top + 36), 0.005f) << "a gap between them";
        EXPECT_LT(TextShare(timers, 28, t.top + 3, 200, t.top + 10), 0.005f) << "no line above";
        EXPECT_LT(TextShare(timers, 28, t.top + 34, 200, t.top + 41), 0.005f) << "no line below";
    }
}

} // namespace
