// The game database's queries and the weapon levels.
#include "AppTestSupport.h"

#include "app/DatabaseConfig.h"
#include "app/WeaponConfig.h"
#include "gameplay/ResourceBehaviour.h"

using namespace Framework;

namespace {

// The fixture owns the template objects, while the database entries just point at components on
// them. Members are destroyed in reverse order, so templates stands before db to outlive it.
struct Destructibles : ::testing::Test {
    std::vector<std::unique_ptr<Engine::GameObject>> templates;
    DatabaseConfig db;
    Engine::LogCapture log;

    Destructibles() { Engine::Log::SetConsoleEnabled(false); }
    void Add(const std::string& name, int level, bool withTemplate = true) {
        DestructibleData entry;
        entry.name = name;
        // Without a template the level argument is dropped, because an entry has no other place
        // for it here.
        if (withTemplate) {
            templates.push_back(Engine::GameObject::CreateDetached(name));
            auto* r = templates.back()->AddComponent<ResourceBehaviour>();
            r->level = level;
            entry.destructiblePrefab = r;
        }
        db.destructibles.push_back(entry);
    }
    // Runs the names together, so single-letter names show both content and order in one string.
    static std::string Names(const std::vector<DestructibleData>& list) {
        std::string out;
        for (auto& d : list)
            out += d.name;
        return out;
    }
};

TEST_F(Destructibles, UpToALevelHighestFirstAndTiesReversed) {
    Add("a", 1);
    Add("b", 3);
    Add("c", 2);
    Add("d", 3);
    Add("e", 5);
    // Level 5 drops out, leaving a1 b3 c2 d3. The highest level comes first, and of the two at
    // level 3 the later entry leads: d, b, c, a. The exact-level query below keeps the list order
    // instead.
    EXPECT_EQ(Names(db.GetDestructibles(3)), "dbca");
    EXPECT_EQ(Names(db.GetDestructiblesForLevel(3)), "bd");
    EXPECT_EQ(Names(db.GetDestructiblesForLevel(0)), "");
}

TEST_F(Destructibles, EntriesWithoutATemplateAreSkippedSilently) {
    Add("a", 1);
    Add("ghost", 0, false);
    Add("b", 1);
    EXPECT_EQ(Names(db.GetDestructibles(1)), "ba");
    // The entry without a template must not pass for one of level 0.
    EXPECT_EQ(Names(db.GetDestructiblesForLevel(0)), "");
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(DestructibleData{}.name, "New Destructible");
}

TEST(Weapon, LevelZeroAndOneShareTheFirstUsableEntry) {
    Engine::LogCapture log;
    WeaponConfig axe;
    WeaponUpgradeConfig l0, l1, l2;
    axe.levels = {&l0, &l1, &l2};
    EXPECT_EQ(axe.GetLevel(0), &l1);
    EXPECT_EQ(axe.GetLevel(1), &l1);
    EXPECT_EQ(axe.GetLevel(2), &l2);
    // Three entries give 2, since the entry at index 0 is not handed out as a level.
    EXPECT_EQ(axe.MaxLevel(), 2);
    EXPECT_EQ(axe.GetLevel(3), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Config at index 3 does not exist"));
}

} // namespace
