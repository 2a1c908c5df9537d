// The camp in the real game on the offscreen renderer: an upgrade paid at the camp bench, its
// widget counting down, a rewarded skip (the ad stand-in completes at once), the claim raising
// the axe's level; a conversion at the saw bench chosen with the slider; and an upgrade left
// running over a restart whose wall clock is moved past its end.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using E2e::Read;
using E2e::Write;

const char* START_SAVE = R"({"completedLevel": 1, "tutorialCompleted": true, "newGame": false,
 "resources": [{"Key": "Wood", "Amount": 60}, {"Key": "Metal", "Amount": 30}, {"Key": "WoodenPlanks", "Amount": 25},
               {"Key": "MetalParts", "Amount": 20}, {"Key": "Tire", "Amount": 6}]})";

// One run of the game with the instant-ad settings and `script`; its output into `log`.
int RunGame(const fs::path& dir, const fs::path& data, const std::string& script, const std::string& extra,
            std::string& log) {
    Write(dir / "script.json", script);
    fs::path out = dir / "run.out";
    int status = E2e::RunGameStatus("--fixed-dt 0.016667 --data-dir " + data.string() + " --settings " +
                                        E2e::InstantAdSettings(dir).string() + " --input-script " +
                                        (dir / "script.json").string() + " " + extra,
                                    out);
    log = Read(out);
    return status;
}

// Walks from the spawn to the camp bench north-east of it.
const char* WALK_TO_CAMP = R"(
 {"t": 3.0, "action": "axis", "name": "Horizontal", "value": 0.6},
 {"t": 3.0, "action": "axis", "name": "Vertical", "value": 0.8},
 {"t": 4.4, "action": "axis", "name": "Horizontal", "value": 0},
 {"t": 4.4, "action": "axis", "name": "Vertical", "value": 0},)";
const std::string WIDGET = "UI/WorldSpaceDialog/BuildingWidgets/ActionProgress 1/Content";

std::string Shot(const fs::path& dir, const char* name, double t) {
    return R"( {"t": )" + std::to_string(t) + R"(, "action": "screenshot", "path": ")" + (dir / name).string() +
           "\"},\n";
}

TEST(CampFlow, UpgradePaidSkippedByAdAndClaimedRaisesTheAxe) {
    E2e::ScratchDir scratch("scrapwood_e2e_camp");
    const fs::path& dir = scratch.path;
    fs::path data = dir / "data";
    Write(data / "Saves" / "GameSaveData.json", START_SAVE);
    std::string script = std::string("[") + WALK_TO_CAMP + Shot(dir, "dialog.png", 5.0) +
                         R"( {"t": 5.2, "action": "tap", "path": "UI/WeaponUpgradeDialog/Card/Content/UpgradeButton"},
)" + Shot(dir, "paying.png", 5.45) +
                         Shot(dir, "countdown.png", 7.0) + R"( {"t": 7.5, "action": "tap", "path": ")" + WIDGET +
                         R"(/WatchAdButton"},
)" + Shot(dir, "ready.png", 9.0) +
                         R"( {"t": 9.5, "action": "tap", "path": ")" + WIDGET + R"(/UpgradeInfo/ClaimButton"},
)" + Shot(dir, "upgraded.png", 11.8) +
                         R"( {"t": 12, "action": "quit"}
])";
    std::string log;
    ASSERT_EQ(RunGame(dir, data, script, "", log), 0) << log;
    EXPECT_NE(log.find("Spent 30 Wood"), std::string::npos) << log;
    EXPECT_EQ(log.find("is not active at frame"), std::string::npos) << log;
    std::string game = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_NE(game.find("\"level\": 2"), std::string::npos) << game;
    EXPECT_NE(game.find("\"weaponUpgrades\": []"), std::string::npos) << game;
    EXPECT_NE(game.find("\"Key\": \"Wood\",\n      \"Amount\": 30"), std::string::npos) << game;
    for (const char* shot : {"dialog.png", "paying.png", "countdown.png", "ready.png", "upgraded.png"})
        EXPECT_TRUE(fs::exists(dir / shot)) << shot;
}

TEST(CampFlow, ConversionChosenWithTheSliderIsClaimedAfterASkip) {
    E2e::ScratchDir scratch("scrapwood_e2e_convert");
    const fs::path& dir = scratch.path;
    fs::path data = dir / "data";
    Write(data / "Saves" / "GameSaveData.json",
          std::regex_replace(START_SAVE, std::regex("\"Wood\", \"Amount\": 60"), "\"Wood\", \"Amount\": 23"));
    const std::string converter = "UI/WorldSpaceDialog/BuildingWidgets/ConverterWidget 1/Card";
    std::string script = R"([
 {"t": 3.0, "action": "axis", "name": "Horizontal", "value": -1},
 {"t": 3.0, "action": "axis", "name": "Vertical", "value": 0.12},
 {"t": 3.85, "action": "axis", "name": "Horizontal", "value": 0},
 {"t": 3.85, "action": "axis", "name": "Vertical", "value": 1},
 {"t": 4.4, "action": "axis", "name": "Vertical", "value": 0},
 {"t": 5.0, "action": "tap", "path": ")" +
                         converter + R"(/Slider"},
)" + Shot(dir, "offer.png", 5.4) +
                         R"( {"t": 5.6, "action": "tap", "path": ")" + converter + R"(/ConvertButton"},
 {"t": 6.7, "action": "tap", "path": ")" +
                         WIDGET + R"(/WatchAdButton"},
 {"t": 7.7, "action": "tap", "path": ")" +
                         WIDGET + R"(/UpgradeInfo/ClaimButton"},
)" + Shot(dir, "claimed.png", 7.82) +
                         R"( {"t": 8.5, "action": "quit"}
])";
    std::string log;
    ASSERT_EQ(RunGame(dir, data, script, "", log), 0) << log;
    EXPECT_EQ(log.find("is not active at frame"), std::string::npos) << log;
    // The slider's middle offers two of the four planks the stock allows: 10 wood for 2 planks.
    EXPECT_NE(log.find("Spent 10 Wood"), std::string::npos) << log;
    std::string game = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_NE(game.find("\"Key\": \"WoodenPlanks\",\n      \"Amount\": 27"), std::string::npos) << game;
    EXPECT_NE(game.find("\"resourceConversionData\": []"), std::string::npos) << game;
}

// "MM/dd/yyyy HH:mm:ss" of a local time.
std::string LocalText(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%m/%d/%Y %H:%M:%S", &tm);
    return buffer;
}

TEST(CampFlow, UpgradeLeftRunningIsReadyAfterARestartPastItsEnd) {
    E2e::ScratchDir scratch("scrapwood_e2e_restart");
    const fs::path& dir = scratch.path;
    fs::path data = dir / "data";
    Write(data / "Saves" / "GameSaveData.json", START_SAVE);
    std::string log;
    std::string first = std::string("[") + WALK_TO_CAMP +
                        R"( {"t": 5.2, "action": "tap", "path": "UI/WeaponUpgradeDialog/Card/Content/UpgradeButton"},
 {"t": 6.0, "action": "quit"}
])";
    ASSERT_EQ(RunGame(dir, data, first, "", log), 0) << log;
    std::string game = Read(data / "Saves" / "GameSaveData.json");
    ASSERT_NE(game.find("\"isCompleted\": false"), std::string::npos) << game;

    // Reopened an hour later: the 10 s upgrade is ready on the first frame.
    std::time_t before = std::time(nullptr);
    std::string second = "[" + Shot(dir, "reopened.png", 3.5) + R"( {"t": 4.0, "action": "quit"}])";
    ASSERT_EQ(RunGame(dir, data, second, "--clock-offset 3600", log), 0) << log;
    std::time_t after = std::time(nullptr);
    game = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_NE(game.find("\"isCompleted\": true"), std::string::npos) << game;
    // startTime holds the reopening moment (the run's clock: real local time + offset) minus 10 s.
    bool matched = false;
    for (std::time_t t = before - 1; t <= after + 1 && !matched; ++t)
        matched = game.find("\"startTime\": \"" + LocalText(t + 3600 - 10) + "\"") != std::string::npos;
    EXPECT_TRUE(matched) << game;
    EXPECT_EQ(log.find("unreadable action start time"), std::string::npos) << log;
}

} // namespace
