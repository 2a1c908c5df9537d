// The repository's content with every engine and game type registered: it validates, and the
// game database holds what start-up and the economy rely on.
#include "AppTestSupport.h"

#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"
#include "app/WeaponConfig.h"
#include "gameplay/ResourceBehaviour.h"
#include "platform/content/ContentValidator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

using namespace Framework;

namespace {

// An unset variable turns into an empty string here, since building a std::string from a null
// pointer is undefined behaviour.
std::string ContentDir() {
    const char* dir = std::getenv("SCRAPWOOD_CONTENT_DIR");
    return dir ? dir : "";
}

TEST(RepositoryContent, ValidatesWithEveryTypeRegistered) {
    // ASSERT rather than EXPECT: with no directory there is nothing to validate, and the errors
    // that followed would hide the real cause.
    ASSERT_FALSE(ContentDir().empty()) << "tests run with SCRAPWOOD_CONTENT_DIR set";
    AppTest::RegisterAllTypes();
    std::vector<std::string> errors;
    bool ok = Engine::ValidateContent(ContentDir(), errors);
    std::string all;
    // Joins the errors into one text, one per line, so that a failing run prints the whole list
    // instead of a bare false.
    for (auto& e : errors)
        all += e + "\n";
    EXPECT_TRUE(ok) << all;
}

// Loads the repository's database afresh for each test. The fixture keeps db as a plain pointer
// beside the asset database it was loaded from, and it stays null when the load fails, so the
// tests assert on it before using it.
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
    // Takes the amount from the first entry whose resource has this key, so a second entry for the
    // same resource would not be added. Entries without a resource are passed over, and a key that
    // is not listed costs 0.
    int Cost(const WeaponUpgradeConfig& level, const std::string& key) {
        for (auto& c : level.upgradeResources)
            if (c.resource && c.resource->key == key) return c.amount;
        return 0;
    }
};

TEST_F(RepositoryDatabase, ListsTheFiveResourcesAndTheAxeWithFourUsableLevels) {
    ASSERT_NE(db, nullptr);
    std::vector<std::string> keys;
    // A missing resource becomes "?" so that the comparison below fails with a list showing which
    // place is empty.
    for (auto& r : db->resourcesConfigs)
        keys.push_back(r ? r->key : "?");
    // Vectors compare element by element, so the order of the resources is checked along with
    // their keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"Wood", "Metal", "WoodenPlanks", "MetalParts", "Tire"}));
    for (auto& r : db->resourcesConfigs)
        EXPECT_TRUE(r->sprite) << r->key;
    EXPECT_TRUE(db->hapticsDb && db->audioDB && db->decorationConfig);

    ASSERT_EQ(db->weapons.size(), 1u);
    WeaponConfig& axe = *db->weapons[0];
    EXPECT_EQ(axe.Id.size(), 36u);
    // Has to hold before the loop, because GetLevel returns null for a level past the last one and
    // the loop dereferences what it returns.
    ASSERT_EQ(axe.MaxLevel(), 4);
    // Starts at 2 because each level is compared with the one below it: 2 with 1, 3 with 2, 4 with
    // 3.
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
    // Zero covers both a level that does not list wood and one that lists it with an amount of 0.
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
            // An object counts when it breaks at level 1 and its own resource is wood; what it
            // throws is then added up from its loot entries. The search above also takes in
            // inactive objects.
            if (r->Level() != 1 || !r->resourceConfig || r->resourceConfig->key != "Wood") continue;
            for (auto& loot : r->lootDropInfo)
                wood += loot.amount;
            // Goes up once per object that passed the filter, so it counts placed objects and not
            // distinct sorts of them.
            ++kinds;
        }
    EXPECT_GT(kinds, 10);
    // Multiplies before dividing, as this is integer arithmetic: a cost of 25 asks for 75 / 2 = 37
    // wood, while 3 / 2 worked out first would be 1 and ask for just 25.
    EXPECT_GE(wood, Cost(*db->weapons[0]->GetLevel(2), "Wood") * 3 / 2) << "with room to spare";

    // Every level from 1 to 4 has something to break.
    for (int level = 1; level <= 4; ++level)
        EXPECT_FALSE(db->GetDestructiblesForLevel(level).empty()) << level;
}

// The on-foot map's solid shapes, copied into a world of their own: a player walking straight at
// each edge for a minute stays on the ground, inside the map (he used to walk off the east edge
// and fall for ever).
TEST_F(RepositoryDatabase, ThePlayerCannotWalkOffAnyEdgeOfTheMap) {
    std::vector<std::unique_ptr<Engine::GameObject>> roots;
    std::string name = "Camp";
    ASSERT_TRUE(assets->BuildScene(name, roots));

    Engine::FakeClock clock;
    // The same fake clock fills both options and is handed to StepFrames below, so time moves with
    // the test's steps and not with the machine.
    Engine::World world(Engine::WorldOptions{&clock, &clock});
    // The call is made for its effect and its result is dropped: physics is asked for before the
    // first shape joins the world.
    world.Module<Engine::Physics>();
    // Makes an inactive object with the world pose of the source. The copy has no parent, so the
    // scale of the source's parents must be folded into its own: a box scaled 3 under a parent
    // scaled 2 is copied with 6. The caller adds the shape and then activates the object.
    auto place = [&](const Engine::Collider& from) {
        Engine::GameObject* go = world.CreateGameObject(from.GetName());
        go->layer = from.gameObject()->layer;
        go->transform->SetPosition(from.transform()->position());
        go->transform->SetRotation(from.transform()->rotation());
        go->transform->SetLocalScale(from.transform()->lossyScale());
        go->SetActive(false); // fields first, then the shape joins the world
        return go;
    };
    int solids = 0;
    for (auto& root : roots) {
        for (auto* box : root->GetComponentsInChildren<Engine::BoxCollider>(false)) {
            // Triggers do not block movement, so counting them as solid would let the map pass
            // without a real barrier.
            if (box->isTrigger) continue;
            Engine::GameObject* go = place(*box);
            auto* copy = go->AddComponent<Engine::BoxCollider>();
            copy->center = box->center;
            copy->size = box->size;
            go->SetActive(true);
            ++solids;
        }
        // Boxes and spheres are the shapes carried over. An edge closed by another kind of
        // collider would be absent from this world and would need a loop of its own.
        for (auto* sphere : root->GetComponentsInChildren<Engine::SphereCollider>(false)) {
            if (sphere->isTrigger) continue;
            Engine::GameObject* go = place(*sphere);
            auto* copy = go->AddComponent<Engine::SphereCollider>();
            copy->center = sphere->center;
            copy->radius = sphere->radius;
            go->SetActive(true);
            ++solids;
        }
    }
    // Without this, a scene that yielded no shapes would show up below as a player falling off
    // every edge.
    ASSERT_GT(solids, 10);

    struct Heading {
        const char* edge;
        Engine::Vector3 start, velocity;
    };
    // Starts clear of the buildings, each walk at twice the player's speed.
    const Heading headings[] = {{"east", {20, 0.05f, -20}, {10, 0, 0}},
                                {"west", {-20, 0.05f, -20}, {-10, 0, 0}},
                                {"south", {-20, 0.05f, -20}, {0, 0, -10}},
                                {"north", {-38, 0.05f, 20}, {0, 0, 10}}};
    for (const Heading& h : headings) {
        Engine::GameObject* player = world.CreateGameObject("Player");
        player->layer = 8;
        player->transform->SetPosition(h.start);
        // Inactive while the capsule is set up, for the same reason as the copied shapes. With its
        // centre at 1 and a height of 1.8 the capsule spans 0.1 to 1.9 above the object's
        // position.
        player->SetActive(false);
        auto* cc = player->AddComponent<Engine::CharacterController>();
        cc->center = {0, 1, 0};
        cc->radius = 0.35f;
        cc->height = 1.8f;
        player->SetActive(true);
        // 3000 frames of 0.02 s make the minute. At 10 units a second a free walk would cover 600
        // units, far beyond the limit of 45 checked below, so the player passes only if something
        // stops him.
        for (int i = 0; i < 60 * 50; ++i) {
            world.StepFrames(1, 0.02, clock);
            // Takes a velocity in units per second, not a distance per frame, and is called every
            // frame to keep him walking.
            cc->SimpleMove(h.velocity);
        }
        Engine::Vector3 at = player->transform->position();
        EXPECT_GT(at.y, -0.5f) << h.edge << ": fell off the map";
        // The larger of the two distances decides, so the limit is a square around the origin: x =
        // 44 with z = -20 passes, x = 20 with z = -46 does not.
        EXPECT_LE(std::max(std::abs(at.x), std::abs(at.z)), 45.0f) << h.edge;
        Engine::Object::Destroy(player);
        // Destruction is deferred, so one more frame is stepped to clear this player away before
        // the next one is created.
        world.StepFrames(1, 0.02, clock);
    }
}

} // namespace
