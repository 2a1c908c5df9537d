// Walking with the on-screen joystick instead of the keys: a returning player drags from the
// lower part of the screen towards the small tree north-east of the start, lets go, and the
// player chops it down and banks its wood. Once with the mouse headless, once with a finger in
// a window, where the stick must show up under the finger with the knob pushed along the drag.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace E2e;

namespace {

// The small tree north-east of the start (content/Prefabs/Level/CampMap.prefab.json), about
// 6.5 units away along (0.385, 0.923); the camera looks north, so screen up is world north.
const char* FIRST_TREE_ID = "0a8c8214-bed3-5b34-a8cc-93826ea6b41a";

void ExpectTreeChopped(const fs::path& data, const std::string& log) {
    std::string save = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_GT(AmountIn(save, "Wood"), 3) << save << log;
    EXPECT_NE(DestroyedObjects(save).find(FIRST_TREE_ID), std::string::npos) << save << log;
}

// Plays `drags` (script actions) for a returning player, then checks the first tree is chopped.
void DragsChopTheTree(const std::string& scratchName, const std::string& drags, const std::string& mode) {
    ScratchDir scratch(scratchName);
    const fs::path& dir = scratch.path;
    WriteReturningPlayer(dir / "data", 3);
    Write(dir / "script.json", R"({"actions": [)" + drags + R"(
  {"t": 11.0, "action": "log", "text": "joystick: done"},
  {"t": 11.0, "action": "quit"}
]})");
    ASSERT_TRUE(RunGame(mode + " --fixed-dt 0.016667 --data-dir " + (dir / "data").string() + " --input-script " +
                            (dir / "script.json").string(),
                        dir / "out.txt"))
        << Read(dir / "out.txt");
    std::string log = Read(dir / "out.txt");
    ASSERT_NE(log.find("joystick: done"), std::string::npos) << log;
    ExpectTreeChopped(dir / "data", log);
}

TEST(JoystickWalk, AMouseDragWalksThePlayerToTheTreeWhichIsChoppedAndBanked) {
    // One straight drag of 300 px up and to the right (screen origin bottom-left) held for
    // 0.95 s: past the knob's range at once, so the player walks at full speed all the way.
    DragsChopTheTree("scrapwood_e2e_joystick_mouse", R"(
  {"t": 2.5, "action": "drag", "from": {"x": 240, "y": 200}, "to": {"x": 355.5, "y": 476.9}, "duration": 0.95},)",
                     "--headless");
}

TEST(JoystickWalk, AFingerInTheWindowShowsTheStickWhereItWentDownAndWalksThePlayer) {
    ScratchDir scratch("scrapwood_e2e_joystick_touch");
    const fs::path& dir = scratch.path;
    WriteReturningPlayer(dir / "data", 3);
    fs::path before = dir / "before.png", holding = dir / "holding.png", after = dir / "after.png";
    // Down at (240, 200), then 56 px up and to the right (the knob's full range), held.
    Write(dir / "script.json", R"({"actions": [
  {"t": 2.45, "action": "screenshot", "path": ")" +
                                   before.string() + R"("},
  {"t": 2.5, "action": "pointerDown", "finger": 0, "x": 240, "y": 200},
  {"t": 2.55, "action": "pointerMove", "finger": 0, "x": 252, "y": 228},
  {"t": 2.6, "action": "pointerMove", "finger": 0, "x": 261.6, "y": 251.7},
  {"t": 2.65, "action": "screenshot", "path": ")" +
                                   holding.string() + R"("},
  {"t": 3.4, "action": "pointerUp", "finger": 0, "x": 261.6, "y": 251.7},
  {"t": 3.6, "action": "screenshot", "path": ")" +
                                   after.string() + R"("},
  {"t": 11.0, "action": "quit"}
]})");
    ASSERT_TRUE(RunGame("--fixed-dt 0.016667 --data-dir " + (dir / "data").string() + " --input-script " +
                            (dir / "script.json").string(),
                        dir / "out.txt"))
        << Read(dir / "out.txt");
    std::string log = Read(dir / "out.txt");
    ExpectTreeChopped(dir / "data", log);

    Shot b, h, a;
    ASSERT_TRUE(b.Load(before)) << before;
    ASSERT_TRUE(h.Load(holding)) << holding;
    ASSERT_TRUE(a.Load(after)) << after;
    // In layout pixels from the top-left the finger went down at (240, 760); the ring (168 px
    // across) lies around it, the knob 56 px along the drag at about (262, 708).
    struct Box {
        const char* what;
        int x0, y0, x1, y1;
    } lit[] = {
        {"ring, left edge", 161, 752, 169, 768},
        {"ring, bottom edge", 232, 831, 248, 839},
        {"knob", 254, 700, 270, 716},
    };
    for (const Box& box : lit) {
        SCOPED_TRACE(box.what);
        float base = b.Brightness(box.x0, box.y0, box.x1, box.y1);
        EXPECT_GT(h.Brightness(box.x0, box.y0, box.x1, box.y1), base + 30.0f) << "lit while the finger is down";
        EXPECT_LT(a.Brightness(box.x0, box.y0, box.x1, box.y1), base + 15.0f) << "gone once it is up";
    }
    // The knob left the centre: the centre shows the ring's translucent base, not the white knob.
    EXPECT_LT(h.Brightness(234, 754, 246, 766), h.Brightness(254, 700, 270, 716) - 30.0f);
}

// In a window the banner ad is shown along the bottom edge: a drag that starts on the banner
// moves nobody (it would have walked the player west, away from the tree), while a drag that
// starts high on the screen, over the ground near the top, walks the player to the tree.
TEST(JoystickWalk, NoDragStartsOnTheBannerAndOneStartsAnywhereOverTheGround) {
    DragsChopTheTree("scrapwood_e2e_joystick_banner", R"(
  {"t": 2.0, "action": "drag", "from": {"x": 270, "y": 40}, "to": {"x": 70, "y": 40}, "duration": 1.0},
  {"t": 3.2, "action": "drag", "from": {"x": 240, "y": 780}, "to": {"x": 297.8, "y": 918.5}, "duration": 0.95},)",
                     "");
}

} // namespace
