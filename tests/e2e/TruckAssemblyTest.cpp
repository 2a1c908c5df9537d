// The wrecked truck rebuilt in a real window (SDL's offscreen driver): a returning player who
// holds enough planks, metal parts and tires (one tire already placed in an earlier session)
// walks from the start to the scrapyard (tests/e2e/truck-assembly.json), the vehicle dialog
// opens in range, the three PLACE buttons pay what each part still needs, ASSEMBLE starts the
// 120 s assembly, SKIP plays the rewarded house ad to its end (tests/e2e/fixtures/ads-settings.json),
// and CLAIM TRUCK shows the finished truck and the coming-soon dialog. Checked: the saved record,
// the ledger's log, the analytics log and the screenshots.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace E2e;

namespace {

const char* START_SAVE = R"({"completedLevel": 1, "newGame": false, "tutorialCompleted": true,
 "resources": [{"Key": "WoodenPlanks", "Amount": 25}, {"Key": "MetalParts", "Amount": 20}, {"Key": "Tire", "Amount": 6}],
 "objectiveResources": [{"Key": "Tire", "Amount": 1}]})";

// content/Prefabs/Buildings/WreckedTruck.prefab.json: 20 planks, 15 metal parts, 4 tires.
struct Part {
    const char* key;
    int required, held, placedBefore;
};
const Part PARTS[] = {{"WoodenPlanks", 20, 25, 0}, {"MetalParts", 15, 20, 0}, {"Tire", 4, 6, 1}};

// Tops of the dialog's part rows below its card's top, in layout pixels of a full-size card.
const int ROW_TOP[] = {62, 157, 250};

// A point of a panel placed at `p`: `dx`, `dy` layout pixels from its top-left at full size.
int PanelX(const PanelPlace& p, int dx) { return p.panel.x + int(dx * p.scale); }
int PanelY(const PanelPlace& p, int dy) { return p.panel.y + int(dy * p.scale); }

TEST(TruckAssembly, PartsPlacedAnAssemblySkippedByAdAndClaimedCompleteTheTruck) {
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run through ctest (SCRAPWOOD_SOURCE_DIR)";
    fs::path e2e = fs::path(source) / "tests" / "e2e";
    ScratchDir scratch("scrapwood_e2e_truck");
    const fs::path& dir = scratch.path;
    Write(dir / "data" / "Saves" / "GameSaveData.json", START_SAVE);
    // 30 frames a second: the half minute of play stays cheap on the software renderer.
    ASSERT_TRUE(RunGame("--fixed-dt 0.033333 --data-dir '" + (dir / "data").string() + "' --settings '" +
                            (e2e / "fixtures" / "ads-settings.json").string() + "' --input-script '" +
                            (e2e / "truck-assembly.json").string() + "'",
                        dir / "out.txt", dir))
        << Read(dir / "out.txt");
    std::string log = Read(dir / "out.txt");
    ASSERT_NE(log.find("truck: done"), std::string::npos) << log;
    EXPECT_EQ(log.find("(tap):"), std::string::npos) << "every tap found its button\n" << log;
    EXPECT_EQ(log.find("bikeConstructAction is null"), std::string::npos) << log;

    // Each placement paid only what its part still needed.
    std::string save = Read(dir / "data" / "Saves" / "GameSaveData.json");
    std::string stock = ListIn(save, "resources"), placed = ListIn(save, "objectiveResources");
    for (const Part& part : PARTS) {
        SCOPED_TRACE(part.key);
        int spent = part.required - part.placedBefore;
        EXPECT_NE(log.find("Spent " + std::to_string(spent) + " " + part.key), std::string::npos) << log;
        EXPECT_EQ(AmountIn(stock, part.key), part.held - spent) << save;
        EXPECT_EQ(AmountIn(placed, part.key), part.required) << save;
    }
    // Claimed: the assembly record is gone and the truck is recorded as complete.
    EXPECT_NE(save.find("\"bikeConstructData\": []"), std::string::npos) << save;
    EXPECT_NE(save.find("\"bikeCompleted\": true"), std::string::npos) << save;

    // The skip went through a rewarded ad of the generic skip placement, watched to its reward.
    std::vector<Event> events = Events(dir / "data" / "analytics" / "events.jsonl");
    int rewStart = Find(events, "rew_start"), rewPaid = Find(events, "rew_paid");
    ASSERT_GE(rewStart, 0);
    ASSERT_GT(rewPaid, rewStart);
    for (int i : {rewStart, rewPaid})
        EXPECT_EQ(events[i].placement, "AD_REWARDED_GENERIC_SKIP") << events[i].name;
    EXPECT_EQ(Count(events, "rew_start"), 1);

    // The screenshots, in 540×960 layout pixels from the top-left.
    auto shot = [&](const char* name) {
        Shot s;
        EXPECT_TRUE(s.Load(dir / name)) << name;
        return s;
    };
    Shot dialog = shot("dialog.png"), done = shot("placed.png"), assembling = shot("assembling.png"),
         ready = shot("ready.png"), comingSoon = shot("coming-soon.png"), assembled = shot("assembled.png");
    const std::array<int, 3> CARD{246, 231, 200}, WHITE{255, 255, 255}, BUTTON_GREEN{88, 185, 71},
        ROW_DONE_GREEN{79, 154, 58}, SKIP_BLUE{63, 143, 214}, BAR_DARK{55, 40, 27};
    // Where the game put the dialog (beside the truck and the player) for each screenshot.
    PanelPlace inRange, complete, widget, claimed;
    ASSERT_TRUE(LastPanelPlace(log, "VehicleDialog", inRange, "truck: placing")) << log;
    ASSERT_TRUE(LastPanelPlace(log, "VehicleDialog", complete, "truck: assembling")) << log;
    ASSERT_TRUE(LastPanelPlace(log, "ActionProgress 1", widget, "truck: skipping")) << log;
    ASSERT_TRUE(LastPanelPlace(log, "VehicleDialog", claimed)) << log;
    // The dialog in range: three white rows, each with its count and a green PLACE button, on
    // the cream card, which ends under the rows (no ASSEMBLE yet, no empty foot).
    auto box = [](const Shot& s, const PanelPlace& p, int x0, int y0, int x1, int y1, std::array<int, 3> colour,
                  int tolerance) {
        return s.Share(PanelX(p, x0), PanelY(p, y0), PanelX(p, x1), PanelY(p, y1), colour, tolerance);
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        int top = ROW_TOP[row];
        EXPECT_GT(box(dialog, inRange, 106, top + 22, 122, top + 58, WHITE, 8), 0.9f) << "an incomplete row";
        EXPECT_GT(box(dialog, inRange, 240, top + 18, 290, top + 24, BUTTON_GREEN, 12), 0.8f) << "its PLACE button";
        EXPECT_GT(box(dialog, inRange, 132, top + 24, 206, top + 56, {40, 30, 20}, 40), 0.05f) << "its count's outline";
        EXPECT_GT(box(done, complete, 106, top + 22, 122, top + 58, ROW_DONE_GREEN, 12), 0.8f) << "complete";
    }
    EXPECT_LT(inRange.panel.h, int(360 * inRange.scale)) << "no empty foot";
    // The taller card with ASSEMBLE finds no room clear of the big truck: it covers part of the
    // truck, never the objective banner under the HUD strip.
    for (const PanelPlace* p : {&inRange, &complete})
        EXPECT_FALSE(p->panel.Overlaps({124, 0, 292, 158})) << "off the objective banner";
    EXPECT_GT(box(done, complete, 90, 348, 270, 358, BUTTON_GREEN, 12), 0.8f) << "ASSEMBLE appeared";
    // Assembling: the dialog closed, the widget by the truck with its bar, countdown and SKIP.
    for (int top : ROW_TOP)
        EXPECT_LT(box(assembling, inRange, 240, top + 18, 290, top + 24, BUTTON_GREEN, 12), 0.05f) << "closed";
    EXPECT_GT(box(assembling, widget, 244, 79, 284, 98, CARD, 8), 0.8f) << "the widget's panel";
    EXPECT_GT(box(assembling, widget, 104, 94, 234, 104, BAR_DARK, 20), 0.5f) << "the progress bar";
    EXPECT_GT(box(assembling, widget, 114, 121, 209, 146, WHITE, 10), 0.1f) << "the countdown";
    EXPECT_GT(box(assembling, widget, 79, 181, 114, 214, SKIP_BLUE, 20), 0.5f) << "SKIP";
    // Skipped: the truck's claim panel (no bar, no SKIP) and the "TRUCK / ASSEMBLED" notice.
    EXPECT_GT(box(ready, widget, 280, 100, 292, 140, CARD, 8), 0.9f) << "the claim panel";
    EXPECT_GT(box(ready, widget, 29, 106, 264, 146, BUTTON_GREEN, 12), 0.4f) << "CLAIM TRUCK";
    EXPECT_LT(box(ready, widget, 104, 94, 234, 104, BAR_DARK, 20), 0.05f);
    EXPECT_LT(box(ready, widget, 79, 181, 114, 214, SKIP_BLUE, 20), 0.05f);
    EXPECT_GT(ready.Share(130, 90, 410, 175, CARD, 8), 0.4f) << "the notification";
    // Claimed: the coming-soon dialog dims the scene; then the finished truck stands where the
    // wreck was and the vehicle dialog shows its "ready" side (no rows).
    EXPECT_GT(comingSoon.Share(80, 440, 460, 500, CARD, 8), 0.8f) << "the coming-soon card";
    EXPECT_GT(comingSoon.Share(180, 520, 360, 530, BUTTON_GREEN, 12), 0.8f) << "its OK";
    EXPECT_LT(comingSoon.Brightness(0, 820, 40, 860), assembled.Brightness(0, 820, 40, 860) * 0.6f) << "dimmed";
    // The wreck as the in-range dialog shows it (the taller card with ASSEMBLE may cover it).
    auto wreck = dialog.Mean(180, 588, 330, 600), finished = assembled.Mean(180, 588, 330, 600);
    EXPECT_GT(finished[0] - finished[1], wreck[0] - wreck[1] + 15.0f) << "the red finished model";
    EXPECT_GT(box(assembled, claimed, 20, 240, 340, 325, CARD, 8), 0.9f) << "no rows, no ASSEMBLE";
}

} // namespace
