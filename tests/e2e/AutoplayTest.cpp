// The whole on-foot game played by --autoplay, headless on the fixed clock, from a player who
// finished the driving level but not the tutorial: the tutorial, the chain of objectives, the
// truck, the axe's last level and the two chosen objects. Checked: the saved record, the level
// events of the analytics log (complete 1..17 in order, each once, with their starts) and the
// run's own report. A second pair of runs stops part-way and resumes from the save.
#include "E2eSupport.h"

#include <gtest/gtest.h>

using namespace E2e;

namespace {

const char* FRESH_FROM_THE_ROAD = R"({"completedLevel": 1, "tutorialCompleted": false})";

// The objective ids of the level, in chain order (content/scenes/Camp.scene.json).
std::vector<std::string> ChainIds() {
    const char* content = std::getenv("SCRAPWOOD_CONTENT_DIR");
    std::string scene = Read(fs::path(content ? content : "content") / "scenes" / "Camp.scene.json");
    std::vector<std::string> ids;
    std::regex objective("\"objectiveName\": \"[^\"]*\",\\s*\"id\": \"([0-9a-f-]{36})\"");
    for (auto it = std::sregex_iterator(scene.begin(), scene.end(), objective); it != std::sregex_iterator(); ++it)
        ids.push_back((*it)[1]);
    return ids;
}

std::vector<std::string> SavedIds(const std::string& save) {
    std::vector<std::string> ids;
    std::string list = ListIn(save, "completedObjectives");
    std::regex id("\"([0-9a-f-]{36})\"");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), id); it != std::sregex_iterator(); ++it)
        ids.push_back((*it)[1]);
    return ids;
}

std::vector<int> Levels(const std::vector<Event>& events, const std::string& name) {
    std::vector<int> out;
    for (const Event& e : events)
        if (e.name == name) out.push_back(e.level);
    return out;
}

int Autoplay(const fs::path& data, const fs::path& out, const std::string& extra = {}) {
    return RunGameStatus("--headless --autoplay --fixed-dt 0.05 --data-dir '" + data.string() + "' " + extra, out);
}

// What a finished game holds, whichever runs it took.
void ExpectFinished(const fs::path& data) {
    std::string save = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_EQ(SavedIds(save), ChainIds()) << "every objective, in chain order\n" << save;
    EXPECT_EQ(ChainIds().size(), 14u);
    EXPECT_NE(save.find("\"tutorialCompleted\": true"), std::string::npos);
    EXPECT_NE(save.find("\"bikeCompleted\": true"), std::string::npos);
    EXPECT_TRUE(std::regex_search(save, std::regex("\"weapons\": \\[\\s*\\{[^}]*\"level\": 4")));
    std::string events = ListIn(save, "levelEvents");
    std::regex done("\\{\\s*\"completed\": true,\\s*\"sent\": true\\s*\\}");
    EXPECT_EQ(std::distance(std::sregex_iterator(events.begin(), events.end(), done), std::sregex_iterator()), 17)
        << events;

    std::vector<Event> log = Events(data / "analytics" / "events.jsonl");
    std::vector<int> completes = Levels(log, "level_complete");
    std::vector<int> expected;
    for (int i = 1; i <= 17; ++i)
        expected.push_back(i);
    EXPECT_EQ(completes, expected) << "1 to 17 in number order, none twice";
    // Start 0 at the first on-foot start; then each report on the in-order path names the next
    // open event (the chosen objects may break early, so some numbers are skipped), -1 once
    // every event is done. Starts only follow a completion and never go back.
    std::vector<int> starts = Levels(log, "level_start");
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.front(), 0);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_TRUE(starts[i] == -1 ? i + 1 == starts.size() : starts[i] > starts[i - 1]) << "start " << starts[i];
    for (std::size_t i = 1; i < log.size(); ++i)
        if (log[i].name == "level_start" && log[i].level != 0) EXPECT_EQ(log[i - 1].name, "level_complete");
}

TEST(Autoplay, PlaysTheTutorialAndTheWholeChainToTheEnd) {
    ScratchDir scratch("scrapwood_e2e_autoplay");
    fs::path data = scratch.path / "data";
    Write(data / "Saves" / "GameSaveData.json", FRESH_FROM_THE_ROAD);
    int status = Autoplay(data, scratch.path / "out.txt");
    std::string out = Read(scratch.path / "out.txt");
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Autoplay: done"), std::string::npos);
    EXPECT_NE(out.find("Autoplay: tapping where the tutorial's finger points"), std::string::npos);
    // The run measures the economy: about 25-40 minutes of play, no single wait over 3 minutes.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("total game time ([0-9]+) s, longest wait ([0-9]+) s"))) << out;
    EXPECT_GE(std::stoi(m[1]), 25 * 60);
    EXPECT_LE(std::stoi(m[1]), 40 * 60);
    EXPECT_LE(std::stoi(m[2]), 180);
    ExpectFinished(data);
}

TEST(Autoplay, StoppedPartWayResumesAtTheSavedObjective) {
    ScratchDir scratch("scrapwood_e2e_autoplay_resume");
    fs::path data = scratch.path / "data";
    Write(data / "Saves" / "GameSaveData.json", FRESH_FROM_THE_ROAD);
    // Twelve minutes in: the tutorial is done and the chain stands part-way.
    ASSERT_EQ(Autoplay(data, scratch.path / "first.txt", "--frames 14400"), 0) << Read(scratch.path / "first.txt");
    std::vector<std::string> before = SavedIds(Read(data / "Saves" / "GameSaveData.json"));
    ASSERT_GE(before.size(), 4u);
    ASSERT_LT(before.size(), 14u);

    int status = Autoplay(data, scratch.path / "second.txt");
    std::string second = Read(scratch.path / "second.txt");
    ASSERT_EQ(status, 0) << second;
    EXPECT_EQ(second.find("tutorial's finger"), std::string::npos) << "the tutorial is not played again";
    ExpectFinished(data);
}

TEST(Autoplay, ReportsStuckWithStatusThreeWhenNothingCanProgress) {
    ScratchDir scratch("scrapwood_e2e_autoplay_stuck");
    fs::path data = scratch.path / "data";
    // A scene it can't play (the content's demo scene): no progress, so it gives up.
    int status = Autoplay(data, scratch.path / "out.txt", "--scene Demo");
    std::string out = Read(scratch.path / "out.txt");
    EXPECT_EQ(status, 3) << out;
    EXPECT_NE(out.find("Autoplay: stuck"), std::string::npos) << out;
}

} // namespace
