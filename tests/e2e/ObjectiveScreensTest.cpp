// The objective chain's screens in a real window (SDL's offscreen driver), at 540×960: the
// tutorial's movement hint and its finger on the objective over the darkened screen; the
// objective banner and a waypoint arrow at the screen's edge; the woods locked (tinted, padlock)
// and, once their objective is saved, open; a resource pile's sign; the rating prompt.
#include "E2eSupport.h"

#include <gtest/gtest.h>


using namespace E2e;

namespace {

// Ids of content/scenes/Camp.scene.json and content/Prefabs/Level/CampMap.prefab.json: the
// first three objectives, the barricade and the gate to the woods.
const char* FIRST_THREE = R"("f7a232fe-db6e-50aa-b624-24287a526471", "8eb04214-e0d9-5092-af10-a9a30f0a9e3a", "268618c6-1519-5a40-b9d4-6930784e02fa")";
// Quoted ids joined by a comma but without brackets, so the text can be pasted straight between
// the [ and ] of a JSON array.
const char* PATH_NORTH_CLEARED = R"("5c0c93e3-d424-5bf6-b693-108fe4d6b766", "90db906a-5936-5391-93e8-2b794d545569")";

// Builds a save that differs from RETURNING only in its two id lists: the finished objectives and
// the destroyed barricade and gate. The tests need both, as the walk north passes where those two
// stood.
std::string WoodsOpen() {
    // The std::string wrapper is needed because + cannot join two character pointers.
    return std::string(R"({"completedLevel": 1, "tutorialCompleted": true, "newGame": false, "completedObjectives": [)") +
           FIRST_THREE + R"(], "destroyedObjects": [)" + PATH_NORTH_CLEARED + "]}";
}

const char* RETURNING = R"({"completedLevel": 1, "tutorialCompleted": true, "newGame": false})";

// One window run from `save` with `script` (screenshots land in `dir`); the ads of the fixture
// load at once, so the piles are offered.
std::string RunFrom(const fs::path& dir, const std::string& save, const std::string& script) {
    // The save must be in place before the launch, since the game gets its whole starting state
    // from this data folder.
    Write(dir / "data" / "Saves" / "GameSaveData.json", save);
    Write(dir / "script.json", script);
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    // Without the variable the path is taken from the current directory, so a run from the source
    // root still finds the fixture; building a path from a null pointer would be undefined.
    fs::path settings = fs::path(source ? source : ".") / "tests" / "e2e" / "fixtures" / "ads-settings.json";
    // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
    // value. After a failed run the caller goes on, and its missing screenshots fail too. The
    // single quotes keep paths with spaces whole.
    EXPECT_TRUE(RunGame("--fixed-dt 0.05 --data-dir '" + (dir / "data").string() + "' --settings '" + settings.string() +
                            "' --input-script '" + (dir / "script.json").string() + "'",
                        dir / "out.txt", dir));
    return Read(dir / "out.txt");
}

Shot Load(const fs::path& file) {
    Shot s;
    EXPECT_TRUE(s.Load(file)) << file;
    return s;
}

const std::array<int, 3> ORANGE{240, 138, 36}, CREAM{246, 231, 200}, GOLD{235, 170, 45}, SIGN_BLUE{63, 143, 216};

TEST(ObjectiveScreens, TheTutorialAsksToMoveThenPointsAtTheObjectiveOverADarkScreen) {
    ScratchDir scratch("scrapwood_e2e_tutorial_screens");
    // The unfinished tutorial selects these screens. The key is held for 0.3 s, about 6 steps of
    // 0.05, and the second picture waits until 3.1 s after release.
    std::string out = RunFrom(scratch.path, R"({"completedLevel": 1, "tutorialCompleted": false})", R"([
 {"t": 3.0, "action": "screenshot", "path": "move.png"},
 {"t": 3.1, "action": "axis", "name": "Vertical", "value": 1},
 {"t": 3.4, "action": "axis", "name": "Vertical", "value": 0},
 {"t": 6.5, "action": "screenshot", "path": "finger.png"},
 {"t": 6.6, "action": "quit"}])");
    Shot move = Load(scratch.path / "move.png"), finger = Load(scratch.path / "finger.png");
    EXPECT_GT(move.WhiteShare(120, 590, 420, 630), 0.08f) << "DRAG TO MOVE";
    // The region is 80 by 60, so 0.03 asks for more than about 144 of its 4800 pixels.
    EXPECT_GT(move.Share(230, 0, 310, 60, ORANGE, 45), 0.03f) << "the arrow to the barricade at the top edge";
    // The compared area starts at y 300, below the finger and the hint text, so their white pixels
    // do not raise the average.
    EXPECT_LT(finger.Brightness(0, 300, 540, 860), move.Brightness(0, 300, 540, 860) * 0.45f) << "darkened";
    EXPECT_GT(finger.WhiteShare(240, 55, 300, 115), 0.15f) << "the finger over the objective";
    EXPECT_GT(finger.WhiteShare(100, 175, 440, 240), 0.05f) << "the hint text";
}

TEST(ObjectiveScreens, TheBannerNamesTheObjectiveAndTheWoodsShowLockedUntilTheirObjectiveIsDone) {
    ScratchDir scratch("scrapwood_e2e_locked_screens");
    // Both runs below play this same script, so the save is the only input that differs between
    // their pictures.
    const char* walkNorth = R"([
 {"t": 3.0, "action": "screenshot", "path": "start.png"},
 {"t": 3.1, "action": "axis", "name": "Vertical", "value": 1},
 {"t": 6.0, "action": "axis", "name": "Vertical", "value": 0},
 {"t": 7.0, "action": "screenshot", "path": "north.png"},
 {"t": 7.1, "action": "quit"}])";
    std::string out = RunFrom(scratch.path / "locked", RETURNING, walkNorth);
    Shot start = Load(scratch.path / "locked" / "start.png"), locked = Load(scratch.path / "locked" / "north.png");
    EXPECT_GT(start.Share(140, 90, 410, 150, CREAM, 22), 0.3f) << "the objective banner";
    EXPECT_GT(locked.Share(360, 0, 480, 75, GOLD, 35), 0.08f) << "the padlock over the woods";
    EXPECT_LT(locked.Brightness(0, 0, 540, 60), start.Brightness(0, 300, 540, 360)) << "the tinted ground";

    RunFrom(scratch.path / "open", WoodsOpen(), walkNorth);
    Shot open = Load(scratch.path / "open" / "north.png");
    // Same region, colour and tolerance as the locked check. Of about 9000 pixels, more than 720
    // must be gold when locked and fewer than 180 when open.
    EXPECT_LT(open.Share(360, 0, 480, 75, GOLD, 35), 0.02f) << "no padlock once the objective is saved";
}

TEST(ObjectiveScreens, APileShowsItsSignAndTheWoodsEdgeAsksForARating) {
    ScratchDir scratch("scrapwood_e2e_pile_screens");
    // Vertical stays at 1 while Horizontal changes from -0.5 to 0.15, which bends the walk
    // slightly back east before the stop.
    RunFrom(scratch.path / "pile", WoodsOpen(), R"([
 {"t": 2.0, "action": "axis", "name": "Horizontal", "value": -0.5},
 {"t": 2.0, "action": "axis", "name": "Vertical", "value": 1},
 {"t": 9.6, "action": "axis", "name": "Horizontal", "value": 0.15},
 {"t": 10.2, "action": "axis", "name": "Horizontal", "value": 0},
 {"t": 10.2, "action": "axis", "name": "Vertical", "value": 0},
 {"t": 11.0, "action": "screenshot", "path": "pile.png"},
 {"t": 11.1, "action": "quit"}])");
    Shot pile = Load(scratch.path / "pile" / "pile.png");
    EXPECT_GT(pile.Share(300, 180, 470, 245, SIGN_BLUE, 30), 0.2f) << "the pile's sign";

    // The picture is taken 0.1 s before the tap on Later, while the card is still up.
    std::string out = RunFrom(scratch.path / "rate", WoodsOpen(), R"([
 {"t": 2.0, "action": "axis", "name": "Vertical", "value": 1},
 {"t": 2.0, "action": "axis", "name": "Horizontal", "value": 0.1},
 {"t": 11.0, "action": "axis", "name": "Vertical", "value": 0},
 {"t": 11.0, "action": "axis", "name": "Horizontal", "value": 0},
 {"t": 11.5, "action": "screenshot", "path": "rate.png"},
 {"t": 11.6, "action": "tap", "path": "[RatePrompt]/Card/Later"},
 {"t": 12.0, "action": "quit"}])");
    Shot rate = Load(scratch.path / "rate" / "rate.png");
    EXPECT_GT(rate.Share(60, 330, 480, 550, CREAM, 22), 0.4f) << "the rating card";
    // This run has its own folder, so the exact counts below cannot include events from the pile
    // run.
    std::vector<Event> events = Events(scratch.path / "rate" / "data" / "analytics" / "events.jsonl");
    EXPECT_EQ(Count(events, "rate_popup_show"), 1);
    EXPECT_EQ(Count(events, "rate_popup_later"), 1);
    EXPECT_NE(Read(scratch.path / "rate" / "data" / "Saves" / "GameSaveData.json").find("\"rateUpPopupShowed\": true"),
              std::string::npos);
}

} // namespace
