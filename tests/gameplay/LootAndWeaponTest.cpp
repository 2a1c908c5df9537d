// Loot (the throw, collection on the ground, the credit and its save, placed loot kept gone)
// and the weapon (levels, upgrade checks, the level-up and its mesh swap, anchors, boost).
#include "GameplayTestSupport.h"

#include "app/App.h"
#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"
#include "app/WeaponConfig.h"
#include "gameplay/GameFeedback.h"
#include "gameplay/LootDrop.h"
#include "gameplay/LootResource.h"
#include "gameplay/PlayerAnimationBehaviour.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "publisher/game/BoostsService.h"

#include <cmath>

using namespace Framework;
using GameplayTest::Fixture;

namespace {

// Checks how loot turns into saved resources and how the weapon takes its level, damage, mesh and
// parent transform. The fixture's world runs on a fake clock, so throws, landings and the mesh
// swap advance only while a test calls Frames or Seconds. Amount reads the live resource,
// SavedAmount the save data in memory and StoredGame the text written out, and the credit tests
// compare them to show that one unit reaches each place.
int Amount(const std::string& key) { return App::GetResource(key)->Amount(); }
// Returns -1 for a key with no entry, so a missing entry cannot pass for a saved amount of zero.
int SavedAmount(const std::string& key) {
    for (auto& r : App::gameSaveData->resources)
        if (r.Key == key) return r.Amount;
    return -1;
}

TEST(LootThrow, EveryForceGoesIntoOneOfTheTwoSameSignQuadrants) {
    Engine::Random::InitState(7);
    for (int i = 0; i < 500; ++i) {
        // With the multiplier 4, components from 0.5 to 5 become 2 to 20, which are the bounds
        // checked below. The fixed seed repeats the same samples on each run.
        float rx = Engine::Random::Range(0.5f, 5.0f), rz = Engine::Random::Range(0.5f, 5.0f);
        int flip = Engine::Random::Range(0, 2);
        Engine::Vector3 f = LootDrop::ThrowForce(rx, rz, flip, 4);
        // The product is positive only when x and z share a sign, so a force of (+,-), (-,+) or
        // along a single axis fails here.
        EXPECT_GT(f.x * f.z, 0.0f);
        EXPECT_GE(std::fabs(f.x), 2.0f);
        EXPECT_LE(std::fabs(f.x), 20.0f);
        EXPECT_GE(std::fabs(f.z), 2.0f);
        EXPECT_LE(std::fabs(f.z), 20.0f);
        EXPECT_FLOAT_EQ(f.y, 40.0f);
    }
}

TEST_F(Fixture, ThrownDropsFlyOutAndAreCollectedWhereTheyLand) {
    MakePools();
    // Slot 0 records a throw towards positive x, slot 1 one towards negative x.
    bool sawBoth[2] = {false, false};
    for (int i = 0; i < 40; ++i) {
        LootDrop* drop = lootPool->Take();
        drop->Construct(vfxPool);
        drop->Setup({0, 0.5f, 0}, "Wood");
        Frames(1, 0.02); // one fixed step: Δv = F / m · dt (gravity adds to y only)
        Engine::Vector3 v = drop->rigidBody->velocity();
        EXPECT_GT(v.x * v.z, 0.0f) << i;
        sawBoth[v.x > 0 ? 0 : 1] = true;
        // Switched off right after its first step, before it can land and add Wood to the count
        // read below.
        drop->gameObject()->SetActive(false);
    }
    // If both directions are equally likely, 40 throws miss one of them with a chance of 2 in
    // 2^40.
    EXPECT_TRUE(sawBoth[0] && sawBoth[1]);

    int woodBefore = Amount("Wood");
    LootDrop* drop = lootPool->Take();
    drop->Construct(vfxPool);
    drop->Setup({0, 0.5f, 0}, "Wood");
    int puts = lootPool->puts;
    // 3 s at 0.02 s is 150 frames, time enough to fly out, fall and be collected.
    Seconds(3, 0.02);
    EXPECT_FALSE(drop->gameObject()->activeSelf()) << "collected on the ground";
    EXPECT_EQ(lootPool->puts, puts + 1);
    EXPECT_EQ(Amount("Wood"), woodBefore + 1) << "no HUD in this scene: the unit counts at once";
    EXPECT_EQ(SavedAmount("Wood"), woodBefore + 1);
    // Finding the new amount in the stored text shows that the credit was written out and not just
    // changed in memory.
    EXPECT_NE(StoredGame().find("\"Amount\": " + std::to_string(woodBefore + 1)), std::string::npos);
}

TEST_F(Fixture, TouchingAnythingButTheGroundCollectsNothing) {
    MakePools();
    Engine::GameObject* crate = world->CreateGameObject("Crate");
    crate->layer = 0;
    crate->transform->SetPosition({0, 1, 0});
    // The crate is 0.2 high and centred at y = 1, so its top is at 1.1 and the drop starts 0.4
    // above it.
    crate->AddComponent<Engine::BoxCollider>()->size = {4, 0.2f, 4};
    LootDrop* drop = lootPool->Take();
    drop->Construct(vfxPool);
    drop->rigidBody->useGravity = true;
    drop->Setup({0, 1.5f, 0}, "Wood");
    drop->rigidBody->SetVelocity({0, -1, 0});
    // No throw: only its weight pushes it onto the crate.
    Seconds(1, 0.02);
    EXPECT_TRUE(drop->gameObject()->activeSelf());
    // A new fixture holds no Wood, so the count can be compared with zero directly.
    EXPECT_EQ(Amount("Wood"), 0);
}

TEST_F(Fixture, AKeyWithoutASavedAmountIsNotCredited) {
    EXPECT_FALSE(GameFeedback::CreditCollectedUnit("Gold"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No resource with key Gold"));
    EXPECT_TRUE(GameFeedback::CreditCollectedUnit("Tire"));
    EXPECT_EQ(SavedAmount("Tire"), 1);
}

struct PlacedLoot : Fixture {
    // The object is built detached so that its trigger, config and Id are set before it enters the
    // world.
    LootResource* MakeLoot() {
        auto go = Engine::GameObject::CreateDetached("Log");
        go->transform->SetLocalPosition({0, 0, 2});
        auto* trigger = go->AddComponent<Engine::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 0.6f;
        auto* loot = go->AddComponent<LootResource>();
        loot->resourceConfig = database->Load<ResourceConfig>("Resources/Wood");
        loot->Id = "6a8e1d42-3b7c-4f15-9d2e-8c4b5a6f7e10";
        // Attach takes over ownership and leaves go empty, so the component is fetched again from
        // the returned object.
        Engine::GameObject* placed = world->Attach(std::move(go));
        loot = placed->GetComponent<LootResource>();
        // The pools must exist before Construct, because vfxPool is null until they are made.
        MakePools();
        loot->Construct(vfxPool);
        loot->Init();
        return loot;
    }
};

TEST_F(PlacedLoot, WalkingIntoItSavesItsIdBeforeTheUnitArrives) {
    LootResource* loot = MakeLoot();
    Engine::GameObject* walker = world->CreateGameObject("NotThePlayer");
    walker->layer = 0;
    walker->AddComponent<Engine::SphereCollider>()->radius = 0.3f;
    // The walker stands at the very centre of the trigger, so a failure to collect can only come
    // from what it is, not from where it is.
    walker->transform->SetPosition({0, 0, 2});
    Frames(2);
    EXPECT_TRUE(loot->gameObject()->activeSelf()) << "only the player's layer collects";

    PlayerBehaviour* player = MakePlayer();
    int before = Amount("Wood");
    player->transform()->SetPosition({0, 0, 1.8f});
    // Two frames of 1/60 s make 0.033 s, enough to contain a 0.02 s physics step, which a single
    // frame need not reach.
    Frames(2);
    EXPECT_FALSE(loot->gameObject()->activeSelf());
    // Stored with the Id before the unit's flight (here: no HUD, so it counts at once).
    EXPECT_NE(StoredGame().find(loot->Id), std::string::npos);
    EXPECT_EQ(Amount("Wood"), before + 1);

    // The next load finds it collected.
    loot->gameObject()->SetActive(true);
    // Running Init again on the reactivated object stands for a reload: the Id is now in the save,
    // so the loot hides itself.
    loot->Init();
    EXPECT_FALSE(loot->gameObject()->activeSelf());
}

TEST_F(PlacedLoot, AnItemWithoutIdIsReportedAndStays) {
    LootResource* loot = MakeLoot();
    loot->Id.clear();
    App::gameSaveData->destroyedObjects.push_back("");
    // MakeLoot already ran Init with a valid Id, so it has to run again to see the cleared one.
    loot->Init();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "GUID NOT SET"));
    EXPECT_TRUE(loot->gameObject()->activeSelf());
}

// ---- weapon --------------------------------------------------------------------------------
struct Weapon : Fixture {
    WeaponSystem* weapon = nullptr;
    PlayerBehaviour* player = nullptr;
    Weapon() {
        player = MakePlayer();
        weapon = MakeWeapon();
    }
    WeaponConfig* Axe() const { return AppBase::Database()->weapons[0].Get(); }
};

TEST_F(Weapon, LevelZeroAndOneShareTheFirstUsableLevel) {
    EXPECT_EQ(Axe()->GetLevel(0), Axe()->GetLevel(1));
    // Anything below 1 is raised to entry 1. The axe has entries 0 to 4, so 5 is past the end and
    // gives null with an error.
    EXPECT_EQ(Axe()->GetLevel(-3), Axe()->levels[1].Get());
    EXPECT_EQ(Axe()->GetLevel(5), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Config at index 5 does not exist"));
    EXPECT_EQ(weapon->CurrentWeaponLevel(), 1);
    EXPECT_EQ(weapon->Damage(), 7);
}

TEST_F(Weapon, DoubleDamageDoublesTheLevelsDamage) {
    Infrastructure::Services::BoostsService boosts;
    weapon->Construct(&boosts);
    boosts.EnableDoubleDamage();
    // The boost is enabled after Construct, so Damage must reflect the service's present state: 7
    // × 2 = 14.
    EXPECT_EQ(weapon->Damage(), 14);
}

TEST_F(Weapon, AnUpgradeNeedsEveryCostCovered) {
    const std::string id = weapon->currentWeaponId();
    EXPECT_FALSE(weapon->CanUpgrade(id));
    App::GetResource("Wood")->Add(30);
    EXPECT_FALSE(weapon->CanUpgrade(id)) << "metal is short";
    App::GetResource("Metal")->Add(2);
    // 30 Wood and 2 Metal cover the step from level 1 to 2, while the Wood alone was refused.
    EXPECT_TRUE(weapon->CanUpgrade(id));
    EXPECT_FALSE(weapon->CanUpgrade("no-such-weapon"));
    // Writing through weapons() changes the level in place, without the level-up itself. An empty
    // cost list counts as covered.
    weapon->weapons()[0].level = 3;
    EXPECT_TRUE(weapon->CanUpgrade(id)) << "level 4 costs nothing here";
    weapon->weapons()[0].level = 4;
    EXPECT_FALSE(weapon->CanUpgrade(id)) << "the highest level";
}

TEST_F(Weapon, ALevelUpSwapsTheMeshBehindAFlashAndReportsTheLastLevel) {
    const std::string id = weapon->currentWeaponId();
    Engine::Mesh* axe1 = database->Load<Engine::Mesh>("Meshes/Axe1");
    Engine::Mesh* axe2 = database->Load<Engine::Mesh>("Meshes/Axe2");
    EXPECT_EQ(weapon->meshFilter->mesh(), axe1);
    int updated = 0;
    weapon->OnLevelUpdated.Add([&] { ++updated; });
    WeaponActionData upgrade{id, ActionData{"camp", "2026-01-01 12:00:00", true}};
    // The upgrade is queued in the save first, so that UpdateLevel has an entry to remove.
    App::gameSaveData->weaponUpgrades.push_back(upgrade);
    // The level, the queue, the stored text and the event all change inside this call; only the
    // mesh waits for time to pass.
    weapon->UpdateLevel(upgrade);
    EXPECT_EQ(weapon->CurrentWeaponLevel(), 2);
    EXPECT_TRUE(App::gameSaveData->weaponUpgrades.empty());
    EXPECT_NE(StoredGame().find("\"level\": 2"), std::string::npos);
    EXPECT_EQ(updated, 1);
    // At 0.75 s the flash that began at 0.6 s is three quarters through its 0.2 s, so the old mesh
    // is still shown.
    Seconds(0.75);
    EXPECT_EQ(weapon->meshFilter->mesh(), axe1) << "still flashing in";
    EXPECT_GT(weapon->meshRenderer->material()->GetFloat("_Flash"), 0.5f);
    // Now 0.85 s in, just past the swap at 0.8 s.
    Seconds(0.1);
    EXPECT_EQ(weapon->meshFilter->mesh(), axe2) << "0.6 s delay + 0.2 s flash";
    Seconds(0.3);
    EXPECT_FLOAT_EQ(weapon->meshRenderer->material()->GetFloat("_Flash"), 0.0f);

    // Up to the last level: event 17 completed, sent, and sent again on every call.
    weapon->weapons()[0].level = 3;
    // This upgrade was never queued, and the level still rises from 3 to 4.
    weapon->UpdateLevel(WeaponActionData{id, {}});
    EXPECT_EQ(weapon->CurrentWeaponLevel(), 4);
    EXPECT_FALSE(weapon->CanUpgrade(id));
    // The list counts from zero, so event 17 sits at index 16.
    EXPECT_TRUE(App::gameSaveData->levelEvents[16].completed);
    EXPECT_TRUE(App::gameSaveData->levelEvents[16].sent);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Level Event Completed:17"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Level Event Sent:17"));
    // Cleared so that the next check can only match a message from the new call.
    log.Clear();
    weapon->SendWeaponMaxLvlEvent();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Level Event Sent:17"));
}

TEST_F(Weapon, ItRidesOnTheBackAndGoesToTheHandWhileAttacking) {
    EXPECT_EQ(weapon->transform()->parent(), player->WeaponBackTransform());
    EXPECT_EQ(weapon->transform()->localScale(), Engine::Vector3(0)) << "scales in";
    Seconds(0.5);
    EXPECT_NEAR(weapon->transform()->localScale().x, 1.0f, 1e-4f);
    PlayerAnimationBehaviour* animation = player->AnimationBehaviour();
    // The parent changes within the call itself, so no frame is run before the checks.
    animation->SetIsAttacking(true);
    EXPECT_EQ(weapon->transform()->parent(), player->WeaponHandTransform());
    animation->SetIsAttacking(false);
    EXPECT_EQ(weapon->transform()->parent(), player->WeaponBackTransform());
}

TEST_F(Weapon, TheEffectFollowsTheAnimationsAttackState) {
    Engine::GameObject* vfx = world->CreateGameObject("Trail");
    weapon->weaponVfx = vfx;
    // A new object starts active, so this frame shows the weapon switching the effect off while
    // there is no attack.
    Frames(1);
    EXPECT_FALSE(vfx->activeSelf());
    player->AnimationBehaviour()->SetIsAttacking(true);
    Frames(1);
    EXPECT_TRUE(vfx->activeSelf());
}

TEST_F(Fixture, ASecondWeaponSystemRemovesItself) {
    WeaponSystem* first = MakeWeapon();
    world->CreateGameObject("Other")->AddComponent<WeaponSystem>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "WeaponSystem already exists, deleting this component"));
    // The error is logged during AddComponent; the frame lets the removal finish before the
    // instance is checked.
    Frames(1);
    EXPECT_EQ(WeaponSystem::Instance(), first);
}

} // namespace
