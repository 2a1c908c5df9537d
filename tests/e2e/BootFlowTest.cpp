// The game from launch: the intro hands over to the driving level or the on-foot level by the
// saved progress, both records are stored in their format, and an unreadable record is kept.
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

// Each test puts a save record, or none, into a scratch data folder, runs the built game headless
// for a fixed number of frames, then checks three things: the exit status, the scene change in the
// output and the JSON left under Saves. Play does the run and returns status and output together.
// TopLevelKeys and Member then read the stored text by its layout rather than with a JSON parser,
// so the two-space indentation of the records is tested too.
const char* DRIVING_SCENE = "Road"; // build index 1
const char* ON_FOOT_SCENE = "Camp"; // build index 2

// The status stays -1 when the game did not exit normally, so a crash can't pass for the 0 the
// tests ask for.
struct RunResult {
    int status = -1;
    std::string output; // stdout and stderr
};

using E2e::Read;
using E2e::Write;

// The step is fixed, so the frame count sets the game time: 200 frames are about 3.33 s and 90 are
// 1.5 s. The output goes beside the data folder ("data" gives "data.out"), which leaves the folder
// itself untouched before a first run. The parent folder must exist already; ScratchDir creates
// it.
RunResult Play(const fs::path& data, int frames) {
    fs::path out = data.parent_path() / (data.filename().string() + ".out");
    RunResult r;
    r.status = E2e::RunGameStatus(
        "--headless --frames " + std::to_string(frames) + " --fixed-dt 0.016667 --data-dir " + data.string(), out);
    r.output = Read(out);
    return r;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Keys come back in file order, so comparing with a list also checks the order of the members.
std::vector<std::string> TopLevelKeys(const std::string& json) {
    std::vector<std::string> keys;
    // Exactly two spaces before the quote mark a top-level member; deeper ones have more and don't
    // match. Only names made of letters are seen.
    std::regex member(R"re(^  "([A-Za-z]+)":)re");
    std::istringstream in(json);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, member)) keys.push_back(m[1]);
    }
    return keys;
}

// "name": value at the top level, whitespace removed.
std::string Member(const std::string& json, const std::string& name) {
    std::smatch m;
    // Takes the rest of the member's line without its closing comma: a line ending in 1, gives 1.
    // Strings keep their quotes, and a list spread over several lines gives only its opening
    // bracket.
    std::regex member("\\n  \"" + name + "\": ([^\\n]*?),?\\n");
    return std::regex_search(json, m, member) ? std::string(m[1]) : "<absent>";
}

TEST(BootFlow, AFirstRunGoesToTheDrivingLevelAndStoresFreshRecords) {
    E2e::ScratchDir dataScratch("scrapwood_e2e_first_run");
    const fs::path data = dataScratch.path / "data";
    RunResult r = Play(data, 200);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.output, std::string("Scene was changed to ") + DRIVING_SCENE)) << r.output;
    EXPECT_TRUE(Has(Read(data / "logs" / "player.log"), std::string("Scene was changed to ") + DRIVING_SCENE));

    std::string game = Read(data / "Saves" / "GameSaveData.json");
    // A member added to, removed from or moved within the stored record must be changed here as
    // well.
    std::vector<std::string> expected{"resources",
                                      "weaponUpgrades",
                                      "weapons",
                                      "resourceConversionData",
                                      "bikeConstructData",
                                      "resourcePileData",
                                      "objectiveResources",
                                      "completedLevel",
                                      "newGame",
                                      "tutorialCompleted",
                                      "rateUpPopupShowed",
                                      "completedObjectives",
                                      "destroyedObjects",
                                      "knownResources",
                                      "currentWeaponId",
                                      "lastCheckpointGuid",
                                      "bikeCompleted",
                                      "lastWeaponLevelInfoChecked",
                                      "levelEvents"};
    EXPECT_EQ(TopLevelKeys(game), expected) << game;
    struct Value {
        const char* member;
        const char* value;
    } fresh[] = {{"resources", "[]"},
                 {"weapons", "[]"},
                 {"completedLevel", "0"},
                 {"newGame", "true"},
                 {"tutorialCompleted", "false"},
                 {"currentWeaponId", "\"\""},
                 {"lastCheckpointGuid", "\"\""},
                 {"levelEvents", "[]"}};
    for (const Value& v : fresh)
        EXPECT_EQ(Member(game, v.member), v.value) << v.member << "\n" << game;

    std::string settings = Read(data / "Saves" / "SettingsSaveData.json");
    EXPECT_EQ(TopLevelKeys(settings), (std::vector<std::string>{"effectsEnabled", "musicEnabled", "hapticsEnabled"}));
    EXPECT_EQ(Member(settings, "effectsEnabled"), "true");
    EXPECT_EQ(Member(settings, "musicEnabled"), "true");
    EXPECT_EQ(Member(settings, "hapticsEnabled"), "false");
}

TEST(BootFlow, AFinishedDrivingLevelGoesStraightToTheOnFootLevelAndKeepsTheProgress) {
    const std::string record = R"({"resources": [{"Key": "Wood", "Amount": 12}], "completedLevel": 1,
                                   "newGame": false, "tutorialCompleted": true})";
    // 1.5 s: the intro's second and the half second before activation have not both passed.
    E2e::ScratchDir earlyScratch("scrapwood_e2e_returning_early");
    const fs::path early = earlyScratch.path / "data";
    Write(early / "Saves" / "GameSaveData.json", record);
    RunResult before = Play(early, 90);
    // Without this check a run that failed at launch would also show no scene change and pass.
    ASSERT_EQ(before.status, 0) << before.output;
    EXPECT_FALSE(Has(before.output, "Scene was changed to")) << before.output;

    // A second folder with the same record, so nothing the short run stored can affect this one.
    E2e::ScratchDir dataScratch("scrapwood_e2e_returning");
    const fs::path data = dataScratch.path / "data";
    Write(data / "Saves" / "GameSaveData.json", record);
    RunResult r = Play(data, 200);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.output, std::string("Scene was changed to ") + ON_FOOT_SCENE)) << r.output;
    EXPECT_FALSE(Has(r.output, std::string("Scene was changed to ") + DRIVING_SCENE)) << r.output;

    std::string game = Read(data / "Saves" / "GameSaveData.json");
    // The record written above doesn't have these members on lines of their own with two spaces,
    // so it would give "<absent>" here. A match therefore shows that the game has stored the
    // record again.
    EXPECT_EQ(Member(game, "completedLevel"), "1") << game;
    EXPECT_EQ(Member(game, "tutorialCompleted"), "true") << game;
    EXPECT_TRUE(Has(game, "\"Amount\": 12")) << game;
}

TEST(BootFlow, AnUnreadableRecordIsKeptAsideAndTheGameStillStarts) {
    E2e::ScratchDir dataScratch("scrapwood_e2e_corrupt");
    const fs::path data = dataScratch.path / "data";
    // The doubled comma and the missing closing brace make this invalid JSON. It still names level
    // 1, so reaching the driving level shows that no progress was taken from it.
    const std::string broken = "{\"completedLevel\": 1,, \"tutorialCompleted\": true";
    Write(data / "Saves" / "GameSaveData.json", broken);
    RunResult r = Play(data, 200);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(Has(r.output, std::string("Scene was changed to ") + DRIVING_SCENE)) << r.output;

    std::vector<fs::path> aside;
    for (auto& entry : fs::directory_iterator(data / "Saves"))
        if (entry.path().filename().string().rfind("GameSaveData.corrupt-", 0) == 0) aside.push_back(entry.path());
    // Stops the test here, as the lines below index the first entry.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Read(aside[0]), broken);
    EXPECT_TRUE(Has(r.output, aside[0].stem().string())) << "the error names where the text went:\n" << r.output;
    // The broken text is a single line, hence the 1 after the file name.
    EXPECT_TRUE(Has(r.output, "GameSaveData.json:1:")) << r.output;
    EXPECT_EQ(Member(Read(data / "Saves" / "GameSaveData.json"), "completedLevel"), "0");
}

} // namespace
