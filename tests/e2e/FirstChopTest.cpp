// The first playable slice from launch: a returning player walks from the start to the nearest
// small tree, chops it down, and its wood lands in the saved stock with the tree recorded as
// destroyed.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Id of the small tree north-east of the start (content/Prefabs/Level/CampMap.prefab.json).
const char* FIRST_TREE_ID = "0a8c8214-bed3-5b34-a8cc-93826ea6b41a";

using E2e::Read;
using E2e::Write;

int WoodIn(const std::string& save) {
    std::smatch m;
    std::regex wood("\"Key\": \"Wood\",\\s*\"Amount\": (-?[0-9]+)");
    return std::regex_search(save, m, wood) ? std::stoi(m[1]) : -1;
}

TEST(FirstChop, WalkingToTheNearestTreeChopsItAndBanksItsWood) {
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    E2e::ScratchDir scratch("scrapwood_e2e_first_chop");
    const fs::path& data = scratch.path;
    Write(data / "Saves" / "GameSaveData.json",
          R"({"resources": [{"Key": "Wood", "Amount": 3}], "completedLevel": 1, "newGame": false,
              "tutorialCompleted": true})");
    fs::path out = data.parent_path() / "scrapwood_e2e_first_chop.out";
    std::string script = (fs::path(source) / "tests" / "e2e" / "first-chop.json").string();
    std::string cmd = std::string(SCRAPWOOD_BINARY) + " --headless --fixed-dt 0.016667 --data-dir " + data.string() +
                      " --input-script " + script + " >" + out.string() + " 2>&1";
    int raw = std::system(cmd.c_str());
    std::string output = Read(out);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << output;
    ASSERT_NE(output.find("first-chop: done"), std::string::npos) << "the script ran to its end\n" << output;

    std::string save = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_GT(WoodIn(save), 3) << save;
    std::smatch destroyed;
    ASSERT_TRUE(std::regex_search(save, destroyed, std::regex("\"destroyedObjects\": \\[([^\\]]*)\\]"))) << save;
    EXPECT_NE(std::string(destroyed[1]).find(FIRST_TREE_ID), std::string::npos) << save;
}

} // namespace
