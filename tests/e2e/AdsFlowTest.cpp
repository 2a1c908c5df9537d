// The game with its ads, headless: a player past the tutorial gets the banner once the publisher
// layer is up, both full-screen kinds load, and a tap on the HUD's boost offer plays a rewarded
// ad whose reward is reported — all in events.jsonl with their placements and contexts.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using E2e::Read;
using E2e::Write;

using E2e::Event;
using E2e::Events;

const Event* First(const std::vector<Event>& events, const std::string& name) {
    int i = E2e::Find(events, name);
    return i < 0 ? nullptr : &events[i];
}

TEST(AdsFlow, BannerLoadsAndARewardedBoostReachTheAnalyticsLog) {
    E2e::ScratchDir scratch("scrapwood_e2e_ads");
    const fs::path& root = scratch.path;
    fs::path data = root / "data";
    E2e::WriteReturningPlayer(data, 12);
    // The game's own build settings with ads that play out at once (nobody watches a headless run).
    ASSERT_NE(std::getenv("SCRAPWOOD_CONTENT_DIR"), nullptr) << "run through ctest (SCRAPWOOD_CONTENT_DIR)";
    fs::path settings = E2e::InstantAdSettings(root);
    ASSERT_NE(Read(settings).find("\"completeAtOnce\": true"), std::string::npos);
    // The HUD offers one of its two boosts every 60 s of game time: tap whichever is up.
    std::string script = "[";
    for (int t = 62; t <= 70; ++t)
        for (const char* button : {"DoubleDamageReward", "DoubleResourceReward"})
            script += std::string(script.size() > 1 ? "," : "") + "{\"t\": " + std::to_string(t) +
                      ", \"action\": \"tap\", \"path\": \"UI/GameplayDialog/RewardButtons/" + button + "\"}";
    Write(root / "script.json", script + "]");

    ASSERT_TRUE(E2e::RunGame("--headless --frames 4500 --fixed-dt 0.016667 --data-dir " + data.string() +
                                 " --settings " + settings.string() + " --input-script " +
                                 (root / "script.json").string(),
                             root / "out.txt"))
        << Read(root / "out.txt");

    std::vector<Event> events = Events(data / "analytics" / "events.jsonl");
    for (const char* name :
         {"networks_info", "int_fetch", "int_loaded", "waterfall_info_int_loaded", "rew_fetch", "rew_loaded",
          "banner_init", "banner_shown", "banner_paid", "rew_start", "rew_paid", "rew_shown"})
        EXPECT_NE(First(events, name), nullptr) << name;
    const Event* networks = First(events, "networks_info");
    ASSERT_NE(networks, nullptr);
    EXPECT_NE(networks->context.find("{\"network\": \"HouseAds\", \"AdapterVersion\": \"1.0.0\""), std::string::npos);
    const Event* paid = First(events, "banner_paid");
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->placement, "banner");
    const Event* start = First(events, "rew_start");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->placement == "AD_REWARDED_DOUBLE_DAMAGE" || start->placement == "AD_REWARDED_DOUBLE_RESOURCE")
        << start->placement;
    EXPECT_EQ(start->context, start->placement);
    EXPECT_FALSE(start->batch);
    const Event* shown = First(events, "rew_shown");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->placement, start->placement);
    // The banner comes after the layer's start, the reward after the ad started.
    auto index = [&](const Event* e) { return e - events.data(); };
    EXPECT_LT(index(First(events, "app_start")), index(First(events, "banner_init")));
    EXPECT_LT(index(start), index(shown));
}

} // namespace
