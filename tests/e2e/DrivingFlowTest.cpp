// A new player's first run: the intro hands over to the road, the steering hint stops the game
// until a decisive swipe, the truck ploughs through the crowds and both gates, the closing
// cinematic completes the level and the on-foot level loads; a restart never drives again.
// Headless with the built-in player, and in the window with a scripted drive and screenshots.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace E2e;

namespace {

// The position of each line in the log, in order; -1 for the first missing one and after.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing (in order): " << line << "\n" << log;
        at = found + line.size();
    }
}

TEST(DrivingFlow, AFreshGameDrivesTheRoadOnceThenLandsOnFootForGood) {
    ScratchDir scratch("scrapwood_e2e_driving");
    const fs::path data = scratch.path / "data";
    // 75 s of game time: the intro, the hint, ~50 s of road, the cinematic, the load and the start on
    // foot (the tutorial still running, so the restart below comes back to a fresh on-foot record).
    ASSERT_TRUE(RunGame("--headless --autoplay --fixed-dt 0.05 --frames 1500 --data-dir " + data.string(),
                        scratch.path / "first.txt"))
        << Read(scratch.path / "first.txt");
    std::string log = Read(scratch.path / "first.txt");
    ExpectInOrder(log, {"Scene was changed to Road", "Car: the drive starts", "Car tutorial: the steering hint shows",
                        "Autoplay: swipe the steering hint away", "Car tutorial: completed, steering unlocked",
                        "Autoplay: steer towards the crowd", "Road: gates Gate 1 burst open",
                        "Road: gates Gate 2 burst open", "Road: gates Final Barricade burst open",
                        "Road: the car reached the end; the closing cinematic plays", "Cinematic ArrivalCinematic ended",
                        "Level completed: completedLevel 1", "Scene was changed to Camp",
                        "Autoplay: moving the stick, as the movement hint asks"});
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    std::string save = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_NE(save.find("\"completedLevel\": 1"), std::string::npos) << save;

    ASSERT_TRUE(RunGame("--headless --fixed-dt 0.05 --frames 80 --data-dir " + data.string(), scratch.path / "again.txt"))
        << Read(scratch.path / "again.txt");
    std::string again = Read(scratch.path / "again.txt");
    EXPECT_NE(again.find("Scene was changed to Camp"), std::string::npos) << again;
    EXPECT_EQ(again.find("Road"), std::string::npos) << "never drives again\n" << again;
    EXPECT_NE(Read(data / "Saves" / "GameSaveData.json").find("\"completedLevel\": 1"), std::string::npos);
}

TEST(DrivingFlow, ANewPlayersWholeGamePlaysFromTheRoadToTheEndOfTheChain) {
    ScratchDir scratch("scrapwood_e2e_whole_game");
    const fs::path data = scratch.path / "data";
    // No frame bound: the built-in player quits (status 0) once the on-foot chain is done.
    ASSERT_TRUE(RunGame("--headless --autoplay --fixed-dt 0.05 --data-dir " + data.string(), scratch.path / "run.txt"))
        << Read(scratch.path / "run.txt");
    std::string log = Read(scratch.path / "run.txt");
    ExpectInOrder(log, {"Scene was changed to Road", "Level completed: completedLevel 1", "Scene was changed to Camp",
                        "Autoplay: total game time", "Autoplay: done"});
    std::string save = Read(data / "Saves" / "GameSaveData.json");
    for (const char* field : {"\"completedLevel\": 1", "\"tutorialCompleted\": true", "\"bikeCompleted\": true"})
        EXPECT_NE(save.find(field), std::string::npos) << field << "\n" << save;
}

TEST(DrivingFlow, InTheWindowTheHintDimsTheStoppedRoadAndTheTruckPloughsThroughTheCrowd) {
    ScratchDir scratch("scrapwood_e2e_driving_window");
    const fs::path& dir = scratch.path;
    auto shot = [&](const char* name) { return (dir / name).string(); };
    // Times on the fixed clock: the hint stops the road at about 3 s; the first gate is reached
    // at about 20 s; the road's end at about 52 s.
    Write(dir / "script.json", std::string(R"({"actions": [
  {"t": 3.8, "action": "screenshot", "path": ")") + shot("hint.png") + R"("},
  {"t": 4.0, "action": "axis", "name": "Horizontal", "value": 1},
  {"t": 4.3, "action": "axis", "name": "Horizontal", "value": 0},
  {"t": 7.0, "action": "screenshot", "path": ")" + shot("crowd.png") + R"("},
  {"t": 8.0, "action": "axis", "name": "Horizontal", "value": -1},
  {"t": 9.4, "action": "screenshot", "path": ")" + shot("wall.png") + R"("},
  {"t": 10.0, "action": "axis", "name": "Horizontal", "value": 0},
  {"t": 55.0, "action": "screenshot", "path": ")" + shot("cinematic.png") + R"("},
  {"t": 56.0, "action": "quit"}]})");
    ASSERT_TRUE(RunGame("--window 540x960 --fixed-dt 0.05 --data-dir " + (dir / "data").string() + " --input-script " +
                            (dir / "script.json").string(),
                        dir / "out.txt"))
        << Read(dir / "out.txt");
    std::string log = Read(dir / "out.txt");
    ExpectInOrder(log, {"Car tutorial: the steering hint shows", "Car tutorial: completed, steering unlocked",
                        "Road: gates Gate 1 burst open", "Cinematic ArrivalCinematic plays"});

    Shot hint, crowd, wall, cinematic;
    ASSERT_TRUE(hint.Load(dir / "hint.png"));
    ASSERT_TRUE(crowd.Load(dir / "crowd.png"));
    ASSERT_TRUE(wall.Load(dir / "wall.png"));
    ASSERT_TRUE(cinematic.Load(dir / "cinematic.png"));
    const std::array<int, 3> SKIN{143, 179, 107}, TRUCK{190, 70, 45};
    // The hint's band darkens the middle of the road it stopped.
    EXPECT_LT(hint.Brightness(0, 380, 540, 660), crowd.Brightness(0, 380, 540, 660) - 20);
    // The truck in the lower middle, a crowd of green zombies around and ahead of it.
    EXPECT_GT(crowd.Share(180, 430, 360, 630, TRUCK, 45), 0.05f);
    EXPECT_GT(crowd.Share(0, 150, 540, 700, SKIN, 35), 0.01f);
    // Against the left wall the truck sits left of the middle.
    EXPECT_GT(wall.Share(60, 430, 260, 630, TRUCK, 45), wall.Share(280, 430, 480, 630, TRUCK, 45));
    // The cinematic's own camera: the truck rolling into the camp, no crowd any more.
    EXPECT_GT(cinematic.Share(0, 300, 540, 800, TRUCK, 45), 0.02f);
    EXPECT_LT(cinematic.Share(0, 150, 540, 700, SKIN, 35), 0.005f);
}

} // namespace
