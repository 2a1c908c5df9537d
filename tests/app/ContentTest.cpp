// The repository's content with every engine and game type registered: it validates, and the
// game database holds what start-up and the economy rely on.
#include "AppTestSupport.h"

#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"
#include "app/WeaponConfig.h"
#include "gameplay/ResourceBehaviour.h"
#include "platform/content/ContentValidator.h"

using namespace Framework;

namespace {

std::string ContentDir() {
    const char* dir = std::getenv("SCRAPWOOD_CONTENT_DIR");
    return dir ? dir : "";
}

TEST(RepositoryContent, ValidatesWithEveryTypeRegistered) {
    ASSERT_FALSE(ContentDir().empty()) << "tests run with SCRAPWOOD_CONTENT_DIR set";
    AppTest::RegisterAllTypes();
    std::vector<std::string> errors;
    bool ok = Engine::ValidateContent(ContentDir(), errors);
    std::string all;
    for (auto& e : errors)
        all += e + "\n";
    EXPECT_TRUE(ok) << all;
}

struct RepositoryDatabase : ::testing::Test {
    Engine::LogCapture log;
    std::unique_ptr<Engine::AssetDatabase> assets;
    DatabaseConfig* db = nullptr;
    RepositoryDatabase() {
        Engine::Log::SetConsoleEnabled(false);
        AppTest::RegisterAllTypes();
        Engine::AssetDatabase::Options options;
        options.registerAsMain = false;
        assets = std::make_unique<Engine::AssetDatabase>(ContentDir(), options);
        db = assets->Load<DatabaseConfig>("Database");
    }
    int Cost(const WeaponUpgradeConfig& level, const std::string& key) {
        for (auto& c : level.upgradeResources)
            if (c.resource && c.resource->key == key) return c.amount;
        return 0;
    }
};

TEST_F(RepositoryDatabase, ListsTheFiveResourcesAndTheAxeWithFourUsableLevels) {
    ASSERT_NE(db, nullptr);
    std::vector<std::string> keys;
    for (auto& r : db->resourcesConfigs)
        keys.push_back(r ? r->key : "?");
    EXPECT_EQ(keys, (std::vector<std::string>{"Wood", "Metal", "WoodenPlanks", "MetalParts", "Tire"}));
    for (auto& r : db->resourcesConfigs)
        EXPECT_TRUE(r->sprite) << r->key;
    EXPECT_TRUE(db->hapticsDb && db->audioDB && db->decorationConfig);

    ASSERT_EQ(db->weapons.size(), 1u);
    WeaponConfig& axe = *db->weapons[0];
    EXPECT_EQ(axe.Id.size(), 36u);
    ASSERT_EQ(axe.MaxLevel(), 4);
    for (int level = 2; level <= 4; ++level) {
        WeaponUpgradeConfig& now = *axe.GetLevel(level);
        WeaponUpgradeConfig& before = *axe.GetLevel(level - 1);
        EXPECT_GT(now.damage, before.damage) << level;
        EXPECT_GT(now.upgradeDuration, before.upgradeDuration) << level;
        EXPECT_FALSE(now.upgradeResources.empty()) << level;
        EXPECT_TRUE(now.model) << level;
    }
    // The last level costs processed resources only.
    EXPECT_GT(Cost(*axe.GetLevel(4), "WoodenPlanks"), 0);
    EXPECT_GT(Cost(*axe.GetLevel(4), "MetalParts"), 0);
    EXPECT_EQ(Cost(*axe.GetLevel(4), "Wood"), 0);
}

TEST_F(RepositoryDatabase, TheFirstUpgradeIsAffordableFromTheCampAreaAlone) {
    ASSERT_NE(db, nullptr);
    // Wood thrown by every level-1 object placed in the on-foot level's area A.
    std::vector<std::unique_ptr<Engine::GameObject>> roots;
    std::string name = "Camp";
    ASSERT_TRUE(assets->BuildScene(name, roots));
    int wood = 0, kinds = 0;
    for (auto& root : roots)
        for (ResourceBehaviour* r : root->GetComponentsInChildren<ResourceBehaviour>(true)) {
            if (r->Level() != 1 || !r->resourceConfig || r->resourceConfig->key != "Wood") continue;
            for (auto& loot : r->lootDropInfo)
                wood += loot.amount;
            ++kinds;
        }
    EXPECT_GT(kinds, 10);
    EXPECT_GE(wood, Cost(*db->weapons[0]->GetLevel(2), "Wood") * 3 / 2) << "with room to spare";

    // Every level from 1 to 4 has something to break.
    for (int level = 1; level <= 4; ++level)
        EXPECT_FALSE(db->GetDestructiblesForLevel(level).empty()) << level;
}

} // namespace
