// The road: chunk slots filled once as the car nears them, chunks freed behind the car and
// reused with their zombies restored, the Poisson-disc layout, gates and late-showing objects.
#include "DrivingTestSupport.h"

#include "app/GameObjectPool.h"
#include "driving/CarBehaviour.h"
#include "driving/CarMovement.h"
#include "driving/RoadGates.h"
#include "driving/RoadZombiesSpawner.h"
#include "driving/Smashable.h"
#include "driving/SmashableAnimator.h"
#include "driving/SmashTrigger.h"
#include "driving/ZombiesChunk.h"
#include "platform/core/Core.h"

using namespace Framework;

namespace DrivingTest {
namespace {

// Adds four pooled chunks of six zombies each and a spawner with three slots 20 apart. The car's
// own movement is off, so its position changes through CarAt, and `created` keeps the chunks in
// the order the spawner announces them.
struct Spawning : Road {
    RoadZombiesSpawner* spawner = nullptr;
    std::vector<ZombiesChunk*> created;

    Spawning() {
        movement->SetEnabled(false);
        Engine::GameObject* poolGo = world->CreateGameObject("ChunkPool");
        for (int c = 0; c < 4; ++c) {
            Engine::GameObject* chunkGo = Engine::GameObject::CreateChild(poolGo->transform, "Chunk" + std::to_string(c));
            for (int i = 0; i < 6; ++i) MakeZombie({0, 0, 0})->transform()->SetParent(chunkGo->transform, false);
            auto* chunk = chunkGo->AddComponent<ZombiesChunk>(); // finds the zombies already below it
            chunk->radius = 1.5f;
            chunk->regionSize = {12, 6};
            chunkGo->SetActive(false);
        }
        auto* pool = poolGo->AddComponent<GameObjectPool>();
        Engine::GameObject* go = world->CreateGameObject("Spawner");
        spawner = go->AddComponent<RoadZombiesSpawner>();
        spawner->chunkLength = 20;
        spawner->chunkAmount = 3;
        spawner->zombiesPool = pool;
        spawner->OnChunkCreated.Add([this](ZombiesChunk* c) { created.push_back(c); });
        // Connects the trigger to the spawner, so zombies of new chunks reach its list without the
        // test adding them: three chunks of six give the 18 expected below.
        trigger->Construct(spawner);
    }
    // Jumps the car straight to `x`, which lets a test land exactly on a distance limit or a hair
    // past it.
    void CarAt(float x) {
        car->transform()->SetPosition({x, 0, 0});
        Frames(3); // at least one physics step
    }
};

TEST_F(Spawning, EachSlotIsFilledOnceWhenTheCarComesCloserThanRenderDist) {
    CarAt(0); // slots at 0, 20 and 40: the last is exactly 40 away, not yet
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0]->transform()->position().x, 0.0f);
    EXPECT_EQ(created[1]->transform()->position().x, 20.0f);
    EXPECT_EQ(spawner->RoadChunks(), (std::vector<bool>{true, true, false}));
    // The slot at 40 is now 39.5 away, under the strict limit of 40, so the third chunk appears.
    CarAt(0.5f);
    ASSERT_EQ(created.size(), 3u);
    CarAt(1);
    CarAt(10);
    EXPECT_EQ(created.size(), 3u) << "no slot is filled twice";
    // The smash trigger hears of every chunk and lists its zombies.
    EXPECT_EQ(trigger->ZombiesToSmash().size(), 18u);
    // The zombies lie inside their chunk's region, apart by the radius.
    for (Smashable* z : created[1]->Zombies()) {
        // This chunk stands at x = 20 and its 12 by 6 region starts at that corner, so x runs from
        // 20 up to 32 and z from 0 up to 6, with the upper ends excluded.
        Engine::Vector3 p = z->transform()->position();
        EXPECT_GE(p.x, 20.0f);
        EXPECT_LT(p.x, 32.0f);
        EXPECT_GE(p.z, 0.0f);
        EXPECT_LT(p.z, 6.0f);
    }
}

TEST_F(Spawning, AChunkMoreThan25BehindTheCarIsFreedAndReusedWithItsZombiesRestored) {
    CarAt(0);
    ZombiesChunk* first = created[0];
    Smashable* z = first->Zombies()[0];
    // Leaves the zombie as a hit would: flagged, dying and below the ground. Setup has to undo all
    // three, and each is checked at the end.
    z->isSmashed = true;
    z->Animator()->currentZombieState = ZombieState::Dying;
    z->transform()->SetPosition({3, -0.7f, 1});
    CarAt(25);
    EXPECT_TRUE(first->gameObject()->activeSelf()) << "exactly 25 behind stays";
    // The first chunk stands at x = 0, so the car's x is the distance behind it: 25 keeps the
    // chunk, 25.01 frees it, which shows as the chunk object going inactive.
    CarAt(25.01f);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    // The spawner's next fill takes the freed chunk again and lays it out afresh.
    spawner->chunkAmount = 0;
    created.clear();
    // The reuse is done by hand here: switch the chunk on, move it to 100 and call Setup, which
    // returns how many zombies it placed. With x at 100 or more, the zombie was laid out from the
    // chunk's new place and not from its old one.
    first->gameObject()->SetActive(true);
    first->transform()->SetPosition({100, 0, 0});
    int placed = first->Setup();
    EXPECT_EQ(placed, 6);
    EXPECT_FALSE(z->isSmashed);
    EXPECT_EQ(z->Animator()->currentZombieState, ZombieState::Standing);
    EXPECT_EQ(z->transform()->position().y, 0.0f);
    EXPECT_GE(z->transform()->position().x, 100.0f);
}

// The radius and region keep their defaults, for which Setup places nothing and returns 0. A
// zombie is restored when there is a point for it, so the flag set beforehand must survive, along
// with the position.
TEST_F(Road, TheDefaultChunkRegionHasRoomForNoZombie) {
    Engine::GameObject* go = world->CreateGameObject("Chunk");
    Smashable* z = MakeZombie({7, 0, 7});
    z->transform()->SetParent(go->transform, true);
    auto* chunk = go->AddComponent<ZombiesChunk>();
    z->isSmashed = true;
    EXPECT_EQ(chunk->Setup(), 0);
    EXPECT_TRUE(z->isSmashed) << "zombies beyond the points are left untouched";
    EXPECT_EQ(z->transform()->position(), Engine::Vector3(7, 0, 7));
}

// Both parts share the threshold x = 50 but treat the edge differently: the gates need the car
// past it, while the hidden object already shows at exactly 50.
TEST_F(Road, GatesOpenOnceWithinTheirDistanceAndObjectsShowOncePassed) {
    movement->SetEnabled(false);
    Engine::GameObject* g = world->CreateGameObject("Gates");
    g->transform->SetPosition({50, 0, 0});
    auto* gates = g->AddComponent<RoadGatesBehaviour>();
    gates->openGatesDistance = 0; // opens only once the car is past
    int smashed = 0;
    gates->OnGatesSmashed.Add([&] { ++smashed; });
    Engine::GameObject* hidden = world->CreateGameObject("Camp");
    // The component sits on an object of its own, so hiding Camp does not switch off the component
    // that controls it.
    auto* reveal = world->CreateGameObject("Reveal")->AddComponent<DisableWhenCarFar>();
    reveal->toDisable = hidden->transform;
    reveal->coordinateToEnable = 50;

    car->transform()->SetPosition({50, 0, 0});
    Frames(1);
    EXPECT_EQ(smashed, 0) << "level with the gates is not past them";
    EXPECT_TRUE(hidden->activeSelf()) << "X ≥ coordinateToEnable shows";
    // Stepping back to 49.9 hides the object again, so its visibility follows the car in both
    // directions, unlike the gates, which open once.
    car->transform()->SetPosition({49.9f, 0, 0});
    Frames(1);
    EXPECT_FALSE(hidden->activeSelf());
    car->transform()->SetPosition({50.1f, 0, 0});
    // Several frames past the gates, so an event raised on every frame would push the count above
    // 1.
    Frames(3);
    EXPECT_EQ(smashed, 1);
    EXPECT_TRUE(gates->GatesOpened());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Road: gates Gates burst open"));
}

} // namespace
} // namespace DrivingTest
