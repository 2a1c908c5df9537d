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

namespace fs = std::filesystem;

namespace {

// Id of the small tree north-east of the start (content/Prefabs/Level/CampMap.prefab.json).
const char* FIRST_TREE_ID = "0a8c8214-bed3-5b34-a8cc-93826ea6b41a";

using E2e::Read;
using E2e::Write;

TEST(FirstChop, WalkingToTheNearestTreeChopsItAndBanksItsWood) {
    const char* source = std::getenv("SCRAPWOOD_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    E2e::ScratchDir scratch("scrapwood_e2e_first_chop");
    const fs::path data = scratch.path / "data";
    E2e::WriteReturningPlayer(data, 3);
    fs::path out = scratch.path / "out.txt";
    std::string script = (fs::path(source) / "tests" / "e2e" / "first-chop.json").string();
    ASSERT_EQ(E2e::RunGameStatus(
                  "--headless --fixed-dt 0.016667 --data-dir " + data.string() + " --input-script " + script, out),
              0)
        << Read(out);
    std::string output = Read(out);
    ASSERT_NE(output.find("first-chop: done"), std::string::npos) << "the script ran to its end\n" << output;

    std::string save = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_GT(E2e::AmountIn(save, "Wood"), 3) << save;
    ASSERT_NE(save.find("\"destroyedObjects\": ["), std::string::npos) << save;
    EXPECT_NE(E2e::DestroyedObjects(save).find(FIRST_TREE_ID), std::string::npos) << save;
}

} // namespace
