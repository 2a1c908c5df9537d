// Ads in a real window (SDL's offscreen driver) for a player past the tutorial, with the house
// ads on screen (tests/e2e/fixtures/ads-settings.json: the game's build settings with quick,
// always-filled loads). The script (tests/e2e/rewarded-boost.json) chops a tree at normal
// damage, breaks a bush after the first-run start delay so the "AD IN 5" warning runs into an
// interstitial, closes it, takes the HUD's double-damage offer, watches the rewarded ad to its
// end, breaks a fresh small tree with doubled hits and, 120 s of game time later, hits at
// normal damage again. Checked: the saved breaks, the analytics log and the screenshots.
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
    EXPECT_LT(afterInterstitial.Share(20, 195, 160, 240, TIMER_PILL, 30), 0.05f);
    EXPECT_GT(doubleHit.Share(25, 200, 155, 236, DAMAGE_RED, 45), 0.2f);
    EXPECT_GT(ending.Share(20, 195, 160, 240, TIMER_PILL, 30), 0.2f) << "2 s left";
    EXPECT_LT(afterBoost.Share(20, 195, 160, 240, TIMER_PILL, 30), 0.05f) << "120 s of game time are over";
    EXPECT_LT(afterBoost.Share(25, 200, 155, 236, DAMAGE_RED, 45), 0.05f);
}

} // namespace
