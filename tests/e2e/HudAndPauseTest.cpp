// The HUD and the pause panel in the real game, on the offscreen renderer: a debug grant fills
// the counters, the pause button opens the panel and freezes the game, a switch changes a
// setting, resume stores the settings; both screenshots are checked region by region.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using E2e::Read;
using E2e::Write;

using E2e::Shot;

float Brightness(const std::array<float, 3>& c) { return (c[0] + c[1] + c[2]) / 3.0f; }

TEST(HudAndPause, CountersFillThePauseFreezesAndResumeStoresTheSettings) {
    E2e::ScratchDir scratch("scrapwood_e2e_hud");
    const fs::path& dir = scratch.path;
    fs::path data = dir / "data";
    // A player past the driving level and the tutorial: the intro hands over to the HUD level.
    Write(data / "Saves" / "GameSaveData.json",
          R"({"completedLevel": 1, "tutorialCompleted": true, "newGame": false})");
    fs::path hud = dir / "hud.png", pause = dir / "pause.png";
    Write(dir / "script.json", R"([
 {"t": 4.0, "action": "key", "key": "f5", "state": "press"},
 {"t": 5.0, "action": "screenshot", "path": ")" +
                                   hud.string() + R"("},
 {"t": 5.5, "action": "tap", "path": "UI/OverlayDialog/PauseButton"},
 {"t": 6.5, "action": "screenshot", "path": ")" +
                                   pause.string() + R"("},
 {"t": 7.0, "action": "tap", "path": "UI/PauseDialog/Card/SoundRow/Switch"},
 {"t": 8.0, "action": "tap", "path": "UI/PauseDialog/Card/ResumeButton"},
 {"t": 9.0, "action": "quit"}
])");
    fs::path out = dir / "run.out";
    bool ran = E2e::RunGame(
        "--fixed-dt 0.016667 --data-dir " + data.string() + " --input-script " + (dir / "script.json").string(), out);
    std::string log = Read(out);
    ASSERT_TRUE(ran) << log;
    EXPECT_NE(log.find("Scene was changed to Camp"), std::string::npos) << log;
    for (const char* dialog : {"PauseDialog", "GameplayDialog", "FadeDialog", "OverlayDialog", "LoadingDialog"})
        EXPECT_EQ(log.find(std::string("Dialog Framework.") + dialog + " not found"), std::string::npos) << log;

    // The grant went through the ledger and was stored; resume stored the changed switch.
    std::string game = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_NE(game.find("\"Key\": \"Wood\",\n      \"Amount\": 10"), std::string::npos) << game;
    std::string settings = Read(data / "Saves" / "SettingsSaveData.json");
    EXPECT_NE(settings.find("\"effectsEnabled\": false"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"musicEnabled\": true"), std::string::npos) << settings;

    Shot h, p;
    ASSERT_TRUE(h.Load(hud)) << hud;
    ASSERT_TRUE(p.Load(pause)) << pause;
    // HUD: five dark counter chips across the top with white numbers, the cream weapon badge.
    for (int chip = 0; chip < 5; ++chip) {
        int x0 = 10 + chip * 102;
        SCOPED_TRACE(chip);
        EXPECT_LT(Brightness(h.Mean(x0 + 4, 18, x0 + 16, 58)), 90.0f) << "chip background";
        EXPECT_GT(h.WhiteShare(x0 + 50, 20, x0 + 94, 56), 0.08f) << "the amount";
    }
    auto badge = h.Mean(24, 125, 34, 140);
    EXPECT_GT(Brightness(badge), 190.0f);
    EXPECT_GT(badge[0], badge[2]) << "cream, not white";
    // Pause: the cream card in the middle, a green resume button, and the scene dimmed behind.
    auto card = p.Mean(70, 600, 110, 620);
    EXPECT_GT(Brightness(card), 200.0f);
    auto resume = p.Mean(200, 650, 340, 660);
    EXPECT_GT(resume[1], resume[0] + 40.0f) << "green";
    EXPECT_LT(Brightness(p.Mean(0, 800, 40, 940)), Brightness(h.Mean(0, 800, 40, 940)) * 0.6f) << "dimmed";
    EXPECT_GT(p.WhiteShare(395, 335, 428, 365), 0.5f) << "the sound switch's knob, still on the right";
}

} // namespace
