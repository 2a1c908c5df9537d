// Building panels in a real window at three screen shapes: the player walks up to the camp
// bench, the saw bench, the scrap press and the wrecked truck (tests/e2e/panels/*.json); each
// panel's screen rectangle (the game's "Panel ..." log line, checked against the screenshot's
// cream card) lies inside the screen below the HUD strip, clear of the badge and pause corners,
// of the building and of the player, whose orange jacket stays visible in the screenshot.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace E2e;

namespace {

// Bounding box (screen pixels) of the pixels near `colour` inside `area`; w = 0 when none.
PixelRect ColourBox(const Shot& s, const PixelRect& area, std::array<int, 3> colour, int tolerance, int& count,
                    const PixelRect* skip = nullptr) {
    int x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
    count = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, s.h); ++y)
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, s.w); ++x) {
            if (skip && PixelRect{x, y, 1, 1}.Overlaps(*skip)) continue;
            const unsigned char* p = &s.rgb[(static_cast<size_t>(y) * s.w + x) * 3];
            if (std::abs(p[0] - colour[0]) > tolerance || std::abs(p[1] - colour[1]) > tolerance ||
                std::abs(p[2] - colour[2]) > tolerance)
                continue;
            ++count;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    return x1 < 0 ? PixelRect{} : PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

float ShareOf(const Shot& s, const PixelRect& area, std::array<int, 3> colour, int tolerance) {
    int count = 0;
    ColourBox(s, area, colour, tolerance, count);
    return area.w * area.h > 0 ? float(count) / (area.w * area.h) : 0.0f;
}

const char* SAVE = R"({"completedLevel": 1, "newGame": false, "tutorialCompleted": true,
 "resources": [{"Key": "Wood", "Amount": 60}, {"Key": "Metal", "Amount": 30}, {"Key": "WoodenPlanks", "Amount": 25},
               {"Key": "MetalParts", "Amount": 20}]})";

struct Building {
    const char* script;
    const char* panel; // the panel's name in the log
    const char* fixedDt;
};
const Building BUILDINGS[] = {{"camp-bench.json", "WeaponUpgradeDialog", "0.016667"},
                              {"saw-bench.json", "ConverterWidget 1", "0.016667"},
                              {"scrap-press.json", "ConverterWidget 1", "0.033333"},
                              {"truck.json", "VehicleDialog", "0.033333"}};
const std::array<int, 3> CARD{246, 231, 200}, JACKET{214, 97, 23}, BUTTON_GREEN{88, 185, 71},
                         BUTTON_DISABLED{169, 164, 155}, NOTICE_YELLOW{255, 210, 63};

TEST(PanelPlacement, BuildingPanelsNeverCoverTheirBuildingThePlayerOrTheHud) {
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest (SCRAPWOOD_SOURCE_DIR)";
    fs::path scripts = fs::path(source) / "tests" / "e2e" / "panels";
    ScratchDir scratch("scrapwood_e2e_panels");
    for (const char* window : {"540x960", "360x640", "1280x720"}) {
        for (const Building& b : BUILDINGS) {
            SCOPED_TRACE(std::string(window) + " " + b.script);
            fs::path dir = scratch.path / (std::string(window) + "_" + b.script);
            Write(dir / "data" / "Saves" / "GameSaveData.json", SAVE);
            ASSERT_TRUE(RunGame(std::string("--fixed-dt ") + b.fixedDt + " --window " + window + " --data-dir '" +
                                    (dir / "data").string() + "' --input-script '" + (scripts / b.script).string() +
                                    "'",
                                dir / "out.txt", dir))
                << Read(dir / "out.txt");
            std::string log = Read(dir / "out.txt");
            ASSERT_NE(log.find("panels: done"), std::string::npos) << log;
            PanelPlace p;
            ASSERT_TRUE(LastPanelPlace(log, b.panel, p)) << log;
            ASSERT_EQ(p.clearOf.size(), 2u) << "the building and the player";
            Shot shot;
            ASSERT_TRUE(shot.Load(dir / "panel.png"));
            // One layout unit in pixels: the canvas is 960 units tall at these shapes.
            float unit = shot.h / 960.0f;
            // Inside the screen, under the strip, above the banner, off the badge and pause corners.
            EXPECT_GE(p.panel.x, 0);
            EXPECT_LE(p.panel.x + p.panel.w, shot.w);
            EXPECT_GE(p.panel.y, int(70 * unit));
            EXPECT_LE(p.panel.y + p.panel.h, shot.h - int(85 * unit));
            EXPECT_FALSE(p.panel.Overlaps({0, 0, int(130 * unit), int(198 * unit)})) << "the weapon badge";
            EXPECT_FALSE(p.panel.Overlaps({shot.w - int(95 * unit), 0, int(95 * unit), int(160 * unit)})) << "pause";
            EXPECT_FALSE(p.panel.Overlaps(p.clearOf[0])) << "the building";
            EXPECT_FALSE(p.panel.Overlaps(p.clearOf[1])) << "the player";
            EXPECT_GE(p.scale, 0.6f);
            // The screenshot shows the card where the line says (its cream, inside its border).
            int cream = 0;
            PixelRect card = ColourBox(shot, {p.panel.x, p.panel.y, p.panel.w, p.panel.h}, CARD, 6, cream);
            EXPECT_GT(cream, p.panel.w * p.panel.h / 8) << "the card is drawn there";
            EXPECT_LE(std::abs(card.x - p.panel.x), int(14 * unit) + 2);
            EXPECT_LE(std::abs(card.y - p.panel.y), int(14 * unit) + 2);
            EXPECT_LE(std::abs(card.x + card.w - p.panel.x - p.panel.w), int(14 * unit) + 2);
            // The player's jacket is on screen, inside his rectangle and nowhere under the panel.
            int jacket = 0;
            PixelRect below{0, int(200 * unit), shot.w, shot.h - int(290 * unit)};
            PixelRect seen = ColourBox(shot, below, JACKET, 12, jacket, &p.panel);
            EXPECT_GT(jacket, int(150 * unit * unit)) << "the player is visible";
            const PixelRect& player = p.clearOf[1];
            int slack = int(12 * unit);
            EXPECT_GE(seen.x, player.x - slack);
            EXPECT_GE(seen.y, player.y - slack);
            EXPECT_LE(seen.x + seen.w, player.x + player.w + slack);
            EXPECT_LE(seen.y + seen.h, player.y + player.h + slack);
            if (std::string(b.script) != "truck.json") continue;
            // No tires held: the third PLACE button shows its grey non-interactable picture, and
            // its tap (refused.png) leaves it grey and says why.
            Shot refused;
            ASSERT_TRUE(refused.Load(dir / "refused.png"));
            // A strip of the button's fill above its label, in the card's layout units (360 wide).
            float k = p.panel.w / 360.0f;
            auto button = [&](int row) {
                int top = 58 + 95 * row;
                return PixelRect{p.panel.x + int(240 * k), p.panel.y + int((top + 24) * k), int(60 * k),
                                 std::max(2, int(3 * k))};
            };
            EXPECT_GT(ShareOf(shot, button(0), BUTTON_GREEN, 12), 0.8f) << "planks can be placed";
            EXPECT_GT(ShareOf(shot, button(2), BUTTON_DISABLED, 10), 0.8f) << "no tires to place";
            EXPECT_LT(ShareOf(shot, button(2), BUTTON_GREEN, 30), 0.05f);
            int words = 0;
            ColourBox(refused, {0, 0, refused.w, refused.h}, NOTICE_YELLOW, 30, words);
            EXPECT_GT(words, int(300 * unit * unit)) << "the reason is shown";
            EXPECT_NE(log.find("panels: tapping PLACE"), std::string::npos);
        }
    }
}

} // namespace

// The woods opened (their objectives done, the barricade and the gate broken) by a player
// whose axe is still at level 1. Ids of content/scenes/Camp.scene.json and CampMap.prefab.json.
const char* WOODS_OPEN_SAVE = R"({"completedLevel": 1, "newGame": false, "tutorialCompleted": true,
 "resources": [{"Key": "Wood", "Amount": 60}],
 "completedObjectives": ["f7a232fe-db6e-50aa-b624-24287a526471", "8eb04214-e0d9-5092-af10-a9a30f0a9e3a",
                         "268618c6-1519-5a40-b9d4-6930784e02fa"],
 "destroyedObjects": ["5c0c93e3-d424-5bf6-b693-108fe4d6b766", "90db906a-5936-5391-93e8-2b794d545569"]})";

// A hit refused by a level-2 tree next to the left edge of the woods: "You need level 2" is
// readable, whole on the screen, under the HUD strip and off the weapon badge, the pause
// button and the objective banner between them.
TEST(PanelPlacement, TheTooLowLevelNoticeStaysOnScreenOutsideTheHud) {
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest (SCRAPWOOD_SOURCE_DIR)";
    fs::path script = fs::path(source) / "tests" / "e2e" / "panels" / "big-tree.json";
    ScratchDir scratch("scrapwood_e2e_notice");
    for (const char* window : {"540x960", "360x640"}) {
        SCOPED_TRACE(window);
        fs::path dir = scratch.path / window;
        Write(dir / "data" / "Saves" / "GameSaveData.json", WOODS_OPEN_SAVE);
        ASSERT_TRUE(RunGame(std::string("--fixed-dt 0.033333 --window ") + window + " --data-dir '" +
                                (dir / "data").string() + "' --input-script '" + script.string() + "'",
                            dir / "out.txt", dir))
            << Read(dir / "out.txt");
        Shot shot;
        ASSERT_TRUE(shot.Load(dir / "notice.png"));
        float unit = shot.h / 960.0f;
        // The notice's yellow words (the HUD has none of that yellow).
        int words = 0;
        PixelRect above{0, 0, shot.w, shot.h - int(90 * unit)}; // the banner's "Ad" is yellow too
        PixelRect text = ColourBox(shot, above, NOTICE_YELLOW, 30, words);
        ASSERT_GT(words, int(400 * unit * unit)) << "the notice is shown";
        // Its plate reaches about 40 units past the words on each side; all of it on the screen.
        int pad = int(40 * unit);
        PixelRect notice{text.x - pad, text.y - int(14 * unit), text.w + 2 * pad, text.h + int(28 * unit)};
        EXPECT_GE(notice.x, 0);
        EXPECT_LE(notice.x + notice.w, shot.w);
        EXPECT_GE(text.y, int(70 * unit)) << "under the HUD strip";
        EXPECT_LE(notice.y + notice.h, shot.h - int(85 * unit));
        EXPECT_FALSE(text.Overlaps({0, 0, int(130 * unit), int(198 * unit)})) << "off the weapon badge";
        EXPECT_FALSE(text.Overlaps({shot.w - int(95 * unit), 0, int(95 * unit), int(160 * unit)})) << "off pause";
        EXPECT_FALSE(text.Overlaps({shot.w / 2 - int(146 * unit), 0, int(292 * unit), int(158 * unit)}))
            << "off the objective banner";
    }
}
