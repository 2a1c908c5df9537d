// Zombies in the built game. The Horde test scene: crowd zombies along the road, in a portrait
// and a landscape window, still there after the camera has moved far along (groups switch on
// near it). On foot: a zombie placed near the camp notices the player, chases and hurts him
// (his health bar shows), and at zero he falls, the screen fades and he wakes at the camp with
// his save intact.
#include "E2eSupport.h"

#include <regex>

using E2e::Read;
using E2e::Shot;
using E2e::Write;
namespace fs = std::filesystem;

namespace {

// The crowd's shirts and skin, lit: present over a share of the lower screen.
void ExpectCrowd(const Shot& s, const char* what) {
    const float shirts = s.Share(0, 300, 540, 960, {78, 104, 138}, 38);
    const float skin = s.Share(0, 300, 540, 960, {140, 178, 104}, 40);
    EXPECT_GT(shirts, 0.02f) << what;
    EXPECT_GT(skin, 0.005f) << what;
}

TEST(Zombies, HordeSceneShowsCrowdsInBothWindowShapesAndAfterTheCameraMovedOn) {
    E2e::ScratchDir scratch("scrapwood_e2e_horde");
    const fs::path& dir = scratch.path;
    for (const char* window : {"540x960", "960x540"}) {
        SCOPED_TRACE(window);
        const fs::path start = dir / (std::string("start-") + window + ".png");
        const fs::path later = dir / (std::string("later-") + window + ".png");
        Write(dir / "horde.json", R"([{"t": 1.5, "action": "screenshot", "path": ")" + start.string() +
                                      R"("}, {"t": 8.0, "action": "screenshot", "path": ")" + later.string() +
                                      R"("}, {"t": 8.2, "action": "quit"}])");
        const fs::path out = dir / "horde.out";
        ASSERT_TRUE(E2e::RunGame(std::string("--scene Horde --window ") + window + " --fixed-dt 0.016667 --data-dir " +
                                     (dir / "data").string() + " --input-script " + (dir / "horde.json").string(),
                                 out))
            << Read(out);
        EXPECT_EQ(Read(out).find("Error"), std::string::npos) << Read(out);
        Shot a, b;
        ASSERT_TRUE(a.Load(start));
        ASSERT_TRUE(b.Load(later));
        ExpectCrowd(a, "at the start of the road");
        ExpectCrowd(b, "110 units along");
    }
}

TEST(Zombies, ZombieChasesAndHurtsThePlayerWhoWakesAtTheCampAfterFalling) {
    E2e::ScratchDir scratch("scrapwood_e2e_zombie");
    const fs::path& dir = scratch.path;
    const char* source = std::getenv("SCRAPWOOD_CONTENT_DIR");
    ASSERT_NE(source, nullptr);
    // The repository's content with one zombie of the woods moved next to the camp, made tough and
    // hard-hitting so the fight ends with the player down.
    const fs::path content = dir / "content";
    ASSERT_TRUE(E2e::CopyContentWithAZombieByTheCamp(content, 500, 35));
    const fs::path data = dir / "data";
    fs::copy(fs::path(std::getenv("SCRAPWOOD_SOURCE_DIR")) / "tools/sample-data/camp", data, fs::copy_options::recursive);
    const std::string savedBefore = Read(data / "Saves" / "GameSaveData.json");

    const fs::path chase = dir / "chase.png", hurt = dir / "hurt.png", woke = dir / "woke.png";
    Write(dir / "zombie.json", R"([{"t": 2.6, "action": "screenshot", "path": ")" + chase.string() +
                                   R"("}, {"t": 6.5, "action": "screenshot", "path": ")" + hurt.string() +
                                   R"("}, {"t": 13.0, "action": "screenshot", "path": ")" + woke.string() +
                                   R"("}, {"t": 13.2, "action": "quit"}])");
    setenv("SCRAPWOOD_CONTENT_DIR", content.c_str(), 1);
    const fs::path out = dir / "zombie.out";
    const bool ran = E2e::RunGame("--fixed-dt 0.016667 --data-dir " + data.string() + " --input-script " +
                                      (dir / "zombie.json").string(),
                                  out);
    setenv("SCRAPWOOD_CONTENT_DIR", source, 1);
    const std::string log = Read(out);
    ASSERT_TRUE(ran) << log;
    EXPECT_NE(log.find("Player is down: waking at the camp"), std::string::npos) << log;
    EXPECT_NE(log.find("Player woke up at the camp"), std::string::npos) << log;

    Shot c, h, w;
    ASSERT_TRUE(c.Load(chase));
    ASSERT_TRUE(h.Load(hurt));
    ASSERT_TRUE(w.Load(woke));
    // The zombie on its way to the player, in the middle of the screen above him.
    EXPECT_GT(c.Share(180, 150, 400, 480, {78, 104, 138}, 38), 0.003f) << "zombie shirt";
    // Hurt: the player's floating health bar (green fill) over his head.
    EXPECT_GT(h.Share(200, 340, 340, 400, {112, 200, 60}, 60), 0.02f) << "health bar";
    // Awake at the camp, on his feet: the orange jacket in the middle of the screen again.
    EXPECT_GT(w.Share(220, 380, 320, 480, {240, 120, 40}, 50), 0.05f) << "player standing";
    // Dying changed nothing of what was saved before the fight.
    const std::string savedAfter = Read(data / "Saves" / "GameSaveData.json");
    EXPECT_EQ(E2e::AmountIn(savedAfter, "Wood"), E2e::AmountIn(savedBefore, "Wood"));
    EXPECT_EQ(E2e::DestroyedObjects(savedAfter), E2e::DestroyedObjects(savedBefore));
}

} // namespace
