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
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using E2e::Read;
using E2e::Write;

struct Event {
    std::string name, placement, context;
    bool batch = true;
};

// The fields of one events.jsonl line this test needs (the payload is JSON inside a string).
std::string Unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            out += s[i] == 'n' ? '\n' : s[i];
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string Member(const std::string& json, const std::string& name) {
    std::smatch m;
    std::regex member("\"" + name + "\":\"((?:[^\"\\\\]|\\\\.)*)\"");
    return std::regex_search(json, m, member) ? Unescaped(m[1]) : "<absent>";
}

std::vector<Event> Events(const fs::path& file) {
    std::vector<Event> out;
    std::istringstream in(Read(file));
    for (std::string line; std::getline(in, line);) {
        Event e;
        e.name = Member(line, "name");
        std::string payload = Member(line, "payload");
        e.placement = Member(payload, "placement");
        e.context = Member(payload, "context");
        e.batch = payload.find("\"batch_mode\":true") != std::string::npos;
        out.push_back(e);
    }
    return out;
}

const Event* First(const std::vector<Event>& events, const std::string& name) {
    for (const Event& e : events)
        if (e.name == name) return &e;
    return nullptr;
}

TEST(AdsFlow, BannerLoadsAndARewardedBoostReachTheAnalyticsLog) {
    E2e::ScratchDir scratch("scrapwood_e2e_ads");
    const fs::path& root = scratch.path;
    fs::path data = root / "data";
    Write(data / "Saves" / "GameSaveData.json",
          R"({"resources": [{"Key": "Wood", "Amount": 12}], "completedLevel": 1, "newGame": false,
              "tutorialCompleted": true})");
    // The game's own build settings with ads that play out at once (nobody watches a headless run).
    const char* content = std::getenv("SCRAPWOOD_CONTENT_DIR");
    ASSERT_NE(content, nullptr) << "run through ctest (SCRAPWOOD_CONTENT_DIR)";
    std::string settings = Read(fs::path(content) / "Publisher" / "Settings.json");
    settings = std::regex_replace(settings, std::regex("\"completeAtOnce\": false"), "\"completeAtOnce\": true");
    settings = std::regex_replace(settings, std::regex("\"fillRate\": [0-9.]+"), "\"fillRate\": 1");
    ASSERT_NE(settings.find("\"completeAtOnce\": true"), std::string::npos);
    Write(root / "settings.json", settings);
    // The HUD offers one of its two boosts every 60 s of game time: tap whichever is up.
    std::string script = "[";
    for (int t = 62; t <= 70; ++t)
        for (const char* button : {"DoubleDamageReward", "DoubleResourceReward"})
            script += std::string(script.size() > 1 ? "," : "") + "{\"t\": " + std::to_string(t) +
                      ", \"action\": \"tap\", \"path\": \"UI/GameplayDialog/RewardButtons/" + button + "\"}";
    Write(root / "script.json", script + "]");

    std::string cmd = std::string(SCRAPWOOD_BINARY) + " --headless --frames 4500 --fixed-dt 0.016667 --data-dir " +
                      data.string() + " --settings " + (root / "settings.json").string() + " --input-script " +
                      (root / "script.json").string() + " >" + (root / "out.txt").string() + " 2>&1";
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Read(root / "out.txt");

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
