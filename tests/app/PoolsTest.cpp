// Both pool families: discovery, taking, growth through the container, DisableAll, kinds that
// derive from each other, and the loot and splash queue pools.
#include "AppTestSupport.h"

#include "app/App.h"
#include "app/GameObjectPool.h"
#include "app/PoolableVfx.h"
#include "enemies/DeathSplashVfx.h"
#include "enemies/DeathSplashVfxPool.h"
#include "gameplay/LootDrop.h"
#include "gameplay/LootDropPool.h"
#include "platform/inject/DiContainer.h"
#include "platform/inject/Inject.h"
#include "platform/inject/SceneContainers.h"
#include "scenes/Factories.h"

using namespace Framework;

namespace {

// A scene pool item that counts how often it got its services (copies come through the container).
struct Healthbar : Engine::Component, IPoolable {
    // Left out of Fields, so a copy starts again at 0 and reaches 1 through its own Construct
    // call.
    int constructed = 0;
    int value = 0;
    void Construct(Engine::IInstantiator*) { ++constructed; }
    // Makes value part of what is copied, which lets the tests tell which item a copy was made
    // from.
    void Fields(Engine::FieldVisitor& f) override { f("value", value); }
};
struct BossHealthbar : Healthbar {};

void RegisterPoolTestTypes() {
    static bool done = false;
    // The fixture calls this for every test, while the type registry lives as long as the process,
    // so the work is done once.
    if (done) return;
    done = true;
    Engine::TypeRegistry::Instance().Register<Healthbar>("PoolTest::Healthbar");
    Engine::TypeRegistry::Instance().Register<BossHealthbar>("PoolTest::BossHealthbar");
    Engine::Inject::Register<Healthbar>(&Healthbar::Construct);
}

struct ScenePool : AppTest::GameFixture {
    GameObjectPool* pool = nullptr;
    std::vector<Healthbar*> bars; // in scene order
    Engine::DiContainer* container = nullptr;

    ScenePool() {
        RegisterPoolTestTypes();
        world->scenes.SetBuildList({"Level"});
        // The objects come from a scene builder and not straight from the world, so that loading
        // the scene sets up the pool and its container as in the game.
        world->scenes.SetBuilder([](int, std::string&, std::vector<std::unique_ptr<Engine::GameObject>>& roots) {
            // Items below the pool, one nested a level deeper (discovery flattens it), one in use.
            auto root = Engine::GameObject::CreateDetached("Infos");
            root->AddComponent<GameObjectPool>();
            auto add = [](Engine::Transform* parent, const char* name, bool active, int value, bool boss = false) {
                Engine::GameObject* go = Engine::GameObject::CreateChild(parent, name);
                Healthbar* bar = boss ? go->AddComponent<BossHealthbar>() : go->AddComponent<Healthbar>();
                bar->value = value;
                go->SetActive(active);
                return go;
            };
            add(root->transform, "Bar A", false, 1);
            Engine::GameObject* group = Engine::GameObject::CreateChild(root->transform, "Group");
            add(group->transform, "Bar B", true, 2);
            add(root->transform, "Boss", false, 9, true);
            add(root->transform, "Bar C", false, 3);
            roots.push_back(std::move(root));
            return true;
        });
        world->scenes.LoadScene(0);
        pool = world->FindObjectOfType<GameObjectPool>();
        container = Engine::ContainerFor(*pool);
        // Records the three plain bars by exact type, which leaves out the boss. Bars made later
        // by growth are not added to this list.
        for (auto& ref : pool->GetPool(typeid(Healthbar))->pooledObjects)
            bars.push_back(dynamic_cast<Healthbar*>(ref.Get()));
    }
};

TEST_F(ScenePool, DiscoveryGroupsByExactTypeInHierarchyOrder) {
    ASSERT_TRUE(pool->IsInitialized());
    // Four items make two pools. The plain kind comes first because Bar A stands before the boss
    // in the hierarchy.
    ASSERT_EQ(pool->Pools().size(), 2u);
    EXPECT_EQ(pool->Pools()[0].poolType, std::type_index(typeid(Healthbar)));
    EXPECT_EQ(pool->Pools()[1].poolType, std::type_index(typeid(BossHealthbar)));
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0]->value, 1);
    EXPECT_EQ(bars[1]->value, 2);
    EXPECT_EQ(bars[2]->value, 3);
    EXPECT_EQ(bars[1]->transform()->parent(), pool->transform()); // made a direct child
    EXPECT_EQ(pool->GetPool(typeid(PoolableVfx)), nullptr);
}

TEST_F(ScenePool, TakesFreeItemsFirstThenGrowsByCopyingTheFirstItem) {
    // Taking an item activates it, and an active item counts as in use. Bar B was active in the
    // scene, so two of the three bars are free.
    EXPECT_EQ(pool->Take<Healthbar>(), bars[0]);
    EXPECT_EQ(pool->Take<Healthbar>(), bars[2]); // bars[1] is in use
    bars[0]->value = 42;                         // the state the copy carries
    Healthbar* grown = pool->Take<Healthbar>();
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, bars[0]);
    EXPECT_TRUE(grown->gameObject()->activeSelf());
    EXPECT_EQ(grown->value, 42);
    EXPECT_EQ(grown->constructed, 1) << "the copy got its services from the container";
    EXPECT_EQ(grown->transform()->parent(), pool->transform());
    const Pool* record = pool->GetPool(typeid(Healthbar));
    // The copy joins the pool at the end, after the three found in the scene.
    ASSERT_EQ(record->pooledObjects.size(), 4u);
    EXPECT_EQ(record->pooledObjects.back().Get(), grown);

    // The base kind never hands out the derived kind.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(typeid(*pool->Take<Healthbar>()), typeid(Healthbar));
    EXPECT_EQ(pool->Take<BossHealthbar>()->value, 9);

    // Switches every item off and so frees them all, and the search starts again from the first.
    pool->DisableAll();
    EXPECT_EQ(pool->Take<Healthbar>(), bars[0]);
}

TEST_F(ScenePool, MatchingTakesAndKindsTheContentLacks) {
    EXPECT_EQ(pool->Take<Healthbar>([](Healthbar* h) { return h->value == 3; }), bars[2]);
    // The one match is in use, so it is the item copied. A copy of the pool's first item would
    // carry 42 or 1 instead of 3.
    Healthbar* copy = pool->Take<Healthbar>([](Healthbar* h) { return h->value == 3; });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->value, 3);
    EXPECT_NE(copy, bars[2]);

    // With no match there is nothing to copy either, so the result is null and an error names the
    // pool's object. The kind tried after it has no pool at all and gets an error of its own.
    EXPECT_EQ(pool->Take<Healthbar>([](Healthbar* h) { return h->value == 7; }), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Missing pool prefab reference in Infos"));
    EXPECT_EQ(pool->Take<HitSparkVfx>(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Pool for Infos not found"));
}

// Factories that make plain objects for the queue pools.
struct Makers : Infrastructure::Services::IItemsFactory, Infrastructure::Services::IVfxFactory {
    // Set by the fixture, not owned.
    Engine::World* world;
    // Counts both kinds of object together; each test uses one kind, so it can read the number as
    // its own.
    int made = 0;
    LootDrop* CreateLootDrop(Engine::Vector3 at) override {
        ++made;
        return world->CreateGameObject("LootDrop")->AddComponent<LootDrop>();
    }
    DeathSplashVfx* CreateDeathSplashVfx(Engine::Vector3 at) override {
        ++made;
        return world->CreateGameObject("Splash")->AddComponent<DeathSplashVfx>();
    }
};

struct QueuePool : AppTest::GameFixture {
    Makers makers;
    QueuePool() {
        world->CreateGameObject("App")->AddComponent<App>();
        // Set before a test builds its pool and cleared again in the destructor. A derived
        // destructor runs before that of its base, so the setting is gone before the fixture's
        // world is.
        Engine::SetDefaultInstantiateWorld(world.get());
        makers.world = world.get();
    }
    ~QueuePool() override { Engine::SetDefaultInstantiateWorld(nullptr); }
};

TEST_F(QueuePool, TheLootPoolGrowsWhenEmptyAndTakesDropsBackOnPickup) {
    LootDropPool pool(5, &makers);
    // The pool is filled when it is constructed, before anything is taken.
    EXPECT_EQ(makers.made, 5);
    ASSERT_NE(pool.Holder(), nullptr);
    EXPECT_EQ(pool.Holder()->GetName(), "LootDropPool");
    std::vector<LootDrop*> taken;
    for (int i = 0; i < 6; ++i)
        taken.push_back(pool.Take());
    // Five takes are served from stock and the sixth finds the queue empty, so exactly one more is
    // made.
    EXPECT_EQ(makers.made, 6);
    for (LootDrop* d : taken) {
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->gameObject()->activeSelf());
    }
    // Moves one drop away from the origin, so that the check for a zero local position below
    // proves a reset.
    taken[0]->transform()->SetPosition({5, 0, 5});
    for (LootDrop* d : taken)
        d->PickUp();
    EXPECT_EQ(pool.Items().size(), 6u);
    EXPECT_FALSE(taken[0]->gameObject()->activeSelf());
    EXPECT_EQ(taken[0]->transform()->parent(), pool.Holder()->transform);
    EXPECT_EQ(taken[0]->transform()->localPosition(), Engine::Vec3::Zero);
    // The pool's own handler must be gone as well; otherwise each reuse would add another and one
    // pickup would return the drop several times.
    EXPECT_FALSE(taken[0]->OnPickup.HasHandlers());
    // First in, first out: the oldest free drop comes first, and no new one is made.
    EXPECT_EQ(pool.Take(), taken[0]);
    EXPECT_EQ(makers.made, 6);
}

TEST_F(QueuePool, TheSplashPoolNeverGrowsAndRefillsWhenASplashFinishes) {
    DeathSplashVfxPool pool(5, &makers);
    std::vector<DeathSplashVfx*> taken;
    for (int i = 0; i < 5; ++i)
        taken.push_back(pool.Take());
    // All five are out. Unlike the loot pool this one answers with null, so callers have to expect
    // it.
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(makers.made, 5);

    taken[2]->delayOfPooling = 0.5f;
    taken[2]->Play();
    Frames(20);       // 0.33 s
    taken[2]->Play(); // restarts the wait
    Frames(20);
    // 40 frames, or 0.67 s, have passed since the first Play, but just 0.33 s since the second. A
    // wait that had not been restarted would have ended by now.
    EXPECT_EQ(pool.Take(), nullptr);
    // 32 frames since the restart are 0.53 s, just over the delay of 0.5 s.
    Frames(12);
    EXPECT_FALSE(taken[2]->gameObject()->activeSelf());
    EXPECT_EQ(pool.Take(), taken[2]);
    // Playing twice must put the splash back once: a second entry in the queue would hand the same
    // object out again here.
    EXPECT_EQ(pool.Take(), nullptr);
}

} // namespace
