// Resource objects: health from the starting damage state, the damage-state meshes, refused
// hits, the loot of each threshold, the break and the save, respawning, and the hit flash.
#include "GameplayTestSupport.h"

#include "app/App.h"
#include "app/BoostState.h"
#include "app/PoolableVfx.h"
#include "app/ScenePools.h"
#include "gameplay/FloatingHealthbar.h"
#include "gameplay/LootDrop.h"
#include "gameplay/MaterialController.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/ResourceRespawner.h"
#include "gameplay/TooLowLevelFloatingInfo.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "publisher/game/BoostsService.h"

#include <algorithm>

using namespace Framework;
using GameplayTest::Fixture;

namespace {

// Puts breakable world objects through hits, passing time and reloads, and checks their health,
// mesh, loot, notices, flash and save entries. A test makes an object through the fixture, at 100
// health unless it asks for another value, strikes it with a HitInfo of hit level and damage, then
// reads the object, the loot and effect pools and App::gameSaveData. Hits take effect at once,
// while the break, the respawn and the fading flash need Seconds or Frames to pass. Calling Init
// is how the tests imitate a load or apply a changed starting state.
struct Resources : Fixture {
    Resources() { MakeWorldDialog(); }
    Engine::Mesh* ShownMesh(ResourceBehaviour* r) { return r->cachedMeshFilter->mesh(); }
    // Counts the pieces taken from the pool so far, so the expected numbers in the tests are
    // running totals and not the yield of the last hit.
    int Drops() const { return static_cast<int>(lootPool->taken.size()); }
    bool SavedAsDestroyed(const std::string& id) const {
        auto& list = App::gameSaveData->destroyedObjects;
        return std::find(list.begin(), list.end(), id) != list.end();
    }
};

TEST_F(Resources, StartingDamageStateSetsHealthAndMesh) {
    struct Case {
        ResourceDamageLevel state;
        // health is what the object is made with and expected is what remains after Init: 60
        // percent for medium damage (25 gives 15) and 20 percent for major (15 gives 3). mesh is
        // an index into healthMesh.
        int health, expected, mesh;
    } cases[] = {{ResourceDamageLevel::Healthy, 10, 10, 0},    {ResourceDamageLevel::MediumDamage, 10, 6, 1},
                 {ResourceDamageLevel::MajorDamage, 10, 2, 2}, {ResourceDamageLevel::MediumDamage, 25, 15, 1},
                 {ResourceDamageLevel::MajorDamage, 25, 5, 2}, {ResourceDamageLevel::MajorDamage, 15, 3, 2}};
    for (const Case& c : cases) {
        ResourceBehaviour* r = MakeResource("r", {0, 0, 0}, 1, c.health);
        r->startingResourceDamageLevel = c.state;
        r->Init();
        EXPECT_EQ(r->CurrentHealth(), c.expected) << c.health;
        EXPECT_EQ(r->MaxHealth(), c.health);
        EXPECT_EQ(ShownMesh(r), healthMesh[c.mesh]) << c.health;
    }
}

TEST_F(Resources, EachThresholdThrowsItsLootOnce) {
    ResourceBehaviour* r = MakeResource("tree", {0, 0, 0});
    r->lootDropInfo[0].amount = 1;
    r->lootDropInfo[1].amount = 2;
    r->lootDropInfo[2].amount = 3;
    // From 100 health: 45 leaves 55 and throws entry 0 (1 piece); 20 leaves 35 and crosses
    // nothing; 10 leaves 25 and throws entry 1 (1 + 2 = 3); 25 breaks it and throws entry 2 (3 + 3
    // = 6). The break keeps mesh 2.
    struct Step {
        int damage, drops, mesh;
    } steps[] = {{45, 1, 1}, {20, 1, 1}, {10, 3, 2}, {25, 6, 2}};
    for (const Step& s : steps) {
        r->GetHit(HitInfo{1, s.damage});
        EXPECT_EQ(Drops(), s.drops) << s.damage;
        EXPECT_EQ(ShownMesh(r), healthMesh[s.mesh]) << s.damage;
    }
    EXPECT_FALSE(r->Alive());
    for (auto& drop : lootPool->taken) {
        EXPECT_EQ(drop->Key, "Wood");
        EXPECT_NEAR(drop->transform()->position().y, 0.5f, 0.05f);
        EXPECT_EQ(drop->gameObject()->layer, 6);
    }
}

TEST_F(Resources, AJumpPastBothThresholdsThrowsOnlyTheLowerOne) {
    ResourceBehaviour* r = MakeResource("tree", {0, 0, 0});
    // Goes from 100 to 25 in one hit, past both thresholds, and only entry 1 is thrown.
    r->GetHit(HitInfo{1, 75});
    EXPECT_EQ(Drops(), 1);
    r->GetHit(HitInfo{1, 10});
    EXPECT_EQ(Drops(), 1) << "entry 0 is never thrown in this life";

    ResourceBehaviour* major = MakeResource("stump", {0, 0, 0});
    major->startingResourceDamageLevel = ResourceDamageLevel::MajorDamage;
    major->Init();
    // Major damage starts at 20 of 100, so 19 leaves 1 health and throws nothing, and the last
    // point breaks it.
    major->GetHit(HitInfo{1, 19});
    EXPECT_EQ(Drops(), 1);
    major->GetHit(HitInfo{1, 1});
    EXPECT_EQ(Drops(), 2) << "a major-damage object throws only the break's entry";
}

TEST_F(Resources, TheDoubleResourceBoostDoublesEveryDrop) {
    Infrastructure::Services::BoostsService boosts;
    ResourceBehaviour* r = MakeResource("tree", {0, 0, 0});
    r->Construct(vfxPool, lootPool.get(), &boosts);
    r->lootDropInfo[0].amount = 3;
    // Enabled after Construct, so the boost has to be consulted when loot is thrown: entry 0 then
    // gives 3 x 2 = 6.
    boosts.EnableDoubleResource();
    r->GetHit(HitInfo{1, 50});
    EXPECT_EQ(Drops(), 6);
}

TEST_F(Resources, ATooWeakHitShakesAndShowsOneNoticeButTakesNothing) {
    ResourceBehaviour* wreck = MakeResource("wreck", {0, 0, 0}, 3);
    wreck->GetHit(HitInfo{2, 50});
    EXPECT_EQ(wreck->CurrentHealth(), 100);
    ASSERT_TRUE(wreck->tooLowLevelFloatingInfo);
    TooLowLevelFloatingInfo* notice = wreck->tooLowLevelFloatingInfo.Get();
    EXPECT_EQ(notice->infoText->GetText(), "You need level 3");
    Seconds(0.5);
    wreck->GetHit(HitInfo{2, 50});
    EXPECT_EQ(wreck->tooLowLevelFloatingInfo.Get(), notice) << "no second notice while one shows";
    EXPECT_EQ(Drops(), 0);
    EXPECT_FALSE(wreck->floatingHealthbar);
}

TEST_F(Resources, ALockedResourceIgnoresHits) {
    ResourceBehaviour* r = MakeResource("locked", {0, 0, 0});
    r->SetLocked(true, false);
    // Level 5 is above what the object needs, so the lock alone refuses the hit, and it does so
    // without a notice.
    r->GetHit(HitInfo{5, 50});
    EXPECT_EQ(r->CurrentHealth(), 100);
    EXPECT_FALSE(r->tooLowLevelFloatingInfo);
    r->SetLocked(false, false);
    r->GetHit(HitInfo{5, 50});
    EXPECT_EQ(r->CurrentHealth(), 50);
}

TEST_F(Resources, ABreakWaitsATenthSavesTheIdAndDiesAtTheClipsEnd) {
    ResourceBehaviour* r = MakeResource("tree", {0, 0, 0});
    int died = 0;
    r->OnDie.Add([&] { ++died; });
    r->GetHit(HitInfo{1, 100});
    ASSERT_FALSE(r->Alive());
    EXPECT_TRUE(r->floatingHealthbar) << "the bar stays up until the object dies";
    Frames(3); // 0.05 s
    EXPECT_FALSE(SavedAsDestroyed(r->Id));
    EXPECT_TRUE(r->gameObject()->activeSelf());
    // Brings the total to 0.15 s, past the 0.1 s wait between the last hit and the save.
    Seconds(0.1);
    EXPECT_TRUE(SavedAsDestroyed(r->Id));
    EXPECT_NE(StoredGame().find(r->Id), std::string::npos) << "stored at once";
    EXPECT_EQ(died, 1) << "no death clip: at once";
    EXPECT_FALSE(r->gameObject()->activeSelf());
    EXPECT_FALSE(r->floatingHealthbar);
    EXPECT_EQ(std::count(App::gameSaveData->destroyedObjects.begin(), App::gameSaveData->destroyedObjects.end(), r->Id),
              1);
}

TEST_F(Resources, ARecordedObjectIsGoneAtLoadAndEmptyIdsAreReported) {
    ResourceBehaviour* r = MakeResource("tree", {0, 0, 0});
    App::gameSaveData->destroyedObjects.push_back(r->Id);
    r->Init();
    EXPECT_FALSE(r->gameObject()->activeSelf());

    ResourceBehaviour* anonymous = MakeResource("anonymous", {0, 0, 0});
    anonymous->Id.clear();
    App::gameSaveData->destroyedObjects.push_back("");
    // Emptied so that the error found below can only come from the Init that follows.
    log.Clear();
    anonymous->Init();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "GUID NOT SET"));
    EXPECT_TRUE(anonymous->gameObject()->activeSelf());
}

TEST_F(Resources, ARespawnerBringsItBackWithItsLootAfterTheDelay) {
    ResourceBehaviour* r = MakeResource("bush", {0, 0, 0});
    auto* respawner = r->gameObject()->AddComponent<ResourceRespawner>();
    respawner->respawnTime = 15;
    r->Init();
    r->GetHit(HitInfo{1, 100});
    Seconds(0.2);
    ASSERT_FALSE(r->gameObject()->activeSelf());
    // The broken life has already thrown loot, so the count is kept and the new life's piece is
    // measured against it.
    int dropsBefore = Drops();
    // At 14.2 s after the hit the 15 s delay is still running; the next step reaches 15.7 s.
    Seconds(14);
    EXPECT_FALSE(r->gameObject()->activeSelf());
    Seconds(1.5);
    EXPECT_TRUE(r->gameObject()->activeSelf());
    EXPECT_EQ(r->CurrentHealth(), 100);
    EXPECT_FALSE(SavedAsDestroyed(r->Id));
    // The id must leave the stored text as well as the memory, or the next load would treat the
    // returned object as destroyed.
    EXPECT_EQ(StoredGame().find(r->Id), std::string::npos);
    r->GetHit(HitInfo{1, 50});
    EXPECT_EQ(Drops(), dropsBefore + 1) << "the first threshold throws again";
}

TEST_F(Resources, ALoadThatFindsItDestroyedSchedulesTheReturn) {
    ResourceBehaviour* r = MakeResource("bush", {0, 0, 0});
    r->gameObject()->AddComponent<ResourceRespawner>()->respawnTime = 15;
    App::gameSaveData->destroyedObjects.push_back(r->Id);
    r->Init();
    EXPECT_FALSE(r->gameObject()->activeSelf());
    // With no break in this session the 15 s run from Init: still gone at 14.5, back by 15.5.
    Seconds(14.5);
    EXPECT_FALSE(r->gameObject()->activeSelf());
    Seconds(1);
    EXPECT_TRUE(r->gameObject()->activeSelf());
}

TEST_F(Resources, DamagingHitsFlashWhiteAndSpark) {
    ResourceBehaviour* r = MakeResource("tree", {0, 0, 0});
    Engine::MeshRenderer* renderer = r->visualMeshObject->GetComponent<Engine::MeshRenderer>();
    r->GetHit(HitInfo{1, 10});
    Engine::MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_Flash"), 1.0f);
    int sparks = 0;
    for (auto* s : vfxPool->GetComponentsInChildren<HitSparkVfx>(false))
        sparks += s->gameObject()->activeSelf();
    EXPECT_EQ(sparks, 1);
    Seconds(0.3);
    renderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_Flash"), 0.0f);
    Seconds(0.5);
    EXPECT_EQ(vfxPool->GetComponentsInChildren<HitSparkVfx>(false).size(), 0u) << "the spark frees itself";

    // A refused hit tints with the hit colour and ends on white.
    ResourceBehaviour* wreck = MakeResource("wreck", {0, 0, 0}, 3);
    Engine::MeshRenderer* wreckRenderer = wreck->visualMeshObject->GetComponent<Engine::MeshRenderer>();
    // A level 1 hit on a level 3 object is refused, and its flash starts at 0.65 where a damaging
    // one starts at 1.
    wreck->GetHit(HitInfo{1, 10});
    wreckRenderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_Flash"), 0.65f);
    Seconds(0.3);
    wreckRenderer->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_Flash"), 0.0f);
    EXPECT_EQ(block.GetColor("_Color"), Engine::Colors::White);
    EXPECT_EQ(block.GetColor("_FlashColor"), Engine::Colors::White);
}

} // namespace
