// Zombies on foot: noticing only the player, the attack cone, never targeting each other, the
// hit frame's damage to everything in the cone, the attack's length and cooldown, death; and
// the scenery runner's legs.
#include "gameplay/GameplayTestSupport.h"

#include "enemies/Enemy.h"
#include "enemies/EnemyAnimationRelay.h"
#include "enemies/FakeZombieRunner.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/PlayerRecovery.h"
#include "gameplay/SpawnPoint.h"
#include "gameplay/ResourceBehaviour.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationPlayer.h"
#include "platform/heapcount/HeapCount.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"

#include <cmath>

using namespace Framework;
using GameplayTest::Fixture;

namespace {

struct Zombies : Fixture {
    Engine::AnimationClip attack, idle, run;
    PlayerBehaviour* player = nullptr;
    Zombies() {
        attack.length = 0.5f;
        attack.AddEvent(0.2f, "EnemyAttack");
        idle.length = 1.0f;
        idle.loop = true;
        run.length = 0.8f;
        run.loop = true;
        player = MakePlayer();
    }
    Enemy* MakeZombie(Engine::Vector3 at, float facingDegrees = 0.0f) {
        auto go = Engine::GameObject::CreateDetached("Zombie");
        go->transform->SetPosition(at);
        go->transform->SetEulerAngles({0, facingDegrees, 0});
        auto* capsule = go->AddComponent<Engine::CapsuleCollider>();
        capsule->center = {0, 0.9f, 0};
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        auto* agent = go->AddComponent<Engine::NavMeshAgent>();
        agent->stoppingDistance = 1.5f;
        auto* enemy = go->AddComponent<Enemy>();
        enemy->path = agent;
        enemy->animationPlayer = go->AddComponent<Engine::AnimationPlayer>();
        enemy->animationRelay = go->AddComponent<EnemyAnimationRelay>();
        enemy->attackAnimation.clip = &attack;
        enemy->attackAnimation.fadeDuration = 0.0f;
        enemy->baseMovementAnimation.children = {{&idle, 0.0f}, {&run, 1.0f}};
        return world->Attach(std::move(go))->GetComponent<Enemy>();
    }
    // The player at `distance` in front of a zombie at the origin facing +Z, `degrees` off its forward.
    void PlacePlayer(float distance, float degrees) {
        const float r = degrees * 3.14159265f / 180.0f;
        player->transform()->SetPosition({distance * std::sin(r), 0, distance * std::cos(r)});
    }
};

TEST_F(Zombies, NoticeOnlyThePlayerWithinNoticeRangeAndKeepIt) {
    Enemy* zombie = MakeZombie({0, 0, 0});
    MakeResource("Crate", {1, 0, 1});
    player->transform()->SetPosition({0, 0, 8.5f});
    Seconds(0.5);
    EXPECT_EQ(zombie->Target(), nullptr);
    player->transform()->SetPosition({0, 0, 7.5f});
    Frames(2);
    EXPECT_EQ(zombie->Target(), player);
    player->transform()->SetPosition({0, 0, 30});
    Frames(2);
    EXPECT_EQ(zombie->Target(), player); // never cleared
}

TEST_F(Zombies, PlayerInsideTheNinetyDegreeConeIsAttackedJustOutsideTheZombieTurns) {
    Enemy* zombie = MakeZombie({0, 0, 0});
    zombie->SetTarget(player);
    PlacePlayer(1.0f, 44.0f);
    Frames(1);
    EXPECT_TRUE(zombie->IsAttacking());

    Enemy* other = MakeZombie({20, 0, 0});
    other->SetTarget(player);
    player->transform()->SetPosition({20 + std::sin(0.8029f), 0, std::cos(0.8029f)}); // 46°
    const float before = PlayerBehaviour::SignedAngleTo(other->transform()->forward(), player->transform()->position() - other->transform()->position());
    Frames(1);
    EXPECT_FALSE(other->IsAttacking());
    const float after = PlayerBehaviour::SignedAngleTo(other->transform()->forward(), player->transform()->position() - other->transform()->position());
    EXPECT_LT(std::fabs(after), std::fabs(before)); // turned towards the player
    Frames(30);
    EXPECT_TRUE(other->IsAttacking()); // and then faces and attacks
}

TEST_F(Zombies, TwoZombiesSideBySideNeverSelectEachOther) {
    Enemy* a = MakeZombie({0, 0, 0});
    Enemy* b = MakeZombie({0.8f, 0, 0.5f});
    player->transform()->SetPosition({0, 0, 40});
    Frames(3);
    std::vector<Engine::Ref<Destructable>> found{player};
    a->GetTargetsInRange(5.0f, false, found);
    EXPECT_TRUE(found.empty());
    b->GetTargetsInRange(5.0f, false, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(a->Target(), nullptr);
    EXPECT_EQ(b->Target(), nullptr);
}

TEST_F(Zombies, HitFrameDamagesPlayerAndResourceInTheConeAndTheAttackLastsClipPlusCooldown) {
    Enemy* zombie = MakeZombie({0, 0, 0});
    zombie->damage = 3;
    ResourceBehaviour* crate = MakeResource("Crate", {0.3f, 0, 1.0f}, /*level*/ 9, 50);
    ResourceBehaviour* behind = MakeResource("Behind", {0, 0, -1.0f}, 1, 50);
    zombie->SetTarget(player);
    PlacePlayer(1.2f, -10.0f);
    const int playerHealth = player->CurrentHealth();
    Frames(1);
    ASSERT_TRUE(zombie->IsAttacking());
    const auto& inRange = zombie->TargetsInRange();
    EXPECT_EQ(inRange.size(), 2u);
    EXPECT_EQ(inRange.front().Get(), player); // level 1 before level 9
    Seconds(0.1);
    EXPECT_EQ(player->CurrentHealth(), playerHealth); // before the hit frame
    Seconds(0.15);
    EXPECT_EQ(player->CurrentHealth(), playerHealth - 3);
    EXPECT_EQ(crate->CurrentHealth(), 47); // regardless of its level
    EXPECT_EQ(behind->CurrentHealth(), 50);
    Seconds(0.9);
    EXPECT_TRUE(zombie->IsAttacking()); // 0.5 s clip + 1 s cooldown, 1.25 s in
    Seconds(0.6); // the next attack, from the clip's start, hits again at 1.7 s
    EXPECT_EQ(player->CurrentHealth(), playerHealth - 6);
    EXPECT_EQ(crate->CurrentHealth(), 44);
    PlacePlayer(5.0f, 0.0f); // out of reach: no further attack
    Seconds(1.6);
    EXPECT_FALSE(zombie->IsAttacking());
    EXPECT_EQ(player->CurrentHealth(), playerHealth - 6);
}

TEST_F(Zombies, ZombieAtZeroHealthRaisesOnDieAndIsDestroyed) {
    Enemy* zombie = MakeZombie({0, 0, 0});
    Engine::Ref<Enemy> ref(zombie);
    EXPECT_EQ(zombie->MaxHealth(), 10);
    int died = 0;
    zombie->OnDie.Add([&] { died++; });
    zombie->TakeDamage(4);
    Frames(1);
    EXPECT_TRUE(ref);
    zombie->TakeDamage(6);
    Frames(1);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(ref);
}

TEST_F(Zombies, RunnerTakesEightSecondsForAFourUnitLegAndComesBack) {
    auto go = Engine::GameObject::CreateDetached("Runner");
    go->transform->SetPosition({10, 0, 10});
    auto* runner = go->AddComponent<FakeZombieRunner>();
    runner->path = {{0, 0, 0}, {4, 0, 0}};
    Engine::Transform* t = world->Attach(std::move(go))->transform;
    Frames(2); // the zero-length first leg
    Seconds(4.0);
    EXPECT_NEAR(t->position().x, 12.0f, 0.1f);
    EXPECT_GT(t->forward().x, 0.9f); // turned towards where it runs
    t->gameObject()->SetActive(false); // the shared runner keeps it going
    // Out at 14 about 8 s after leaving, then the same way back in 8 s.
    double time = 4.0 + 2.0 / 60.0, reached = -1, back = -1;
    while (time < 20.0 && back < 0) {
        Frames(1);
        time += 1.0 / 60.0;
        if (reached < 0 && t->position().x > 13.9999f) reached = time;
        if (reached > 0 && t->position().x < 10.0001f) back = time;
    }
    EXPECT_NEAR(reached, 8.0, 0.1);
    EXPECT_NEAR(back - reached, 8.0, 0.1);
    EXPECT_NEAR(t->position().z, 10.0f, 1e-4f);
}

// Zombies look for the player among a yard of crates, of several levels, every frame, and a
// runner turns at the ends of its legs: once warmed up, none of it touches the heap.
TEST_F(Zombies, WatchingZombiesAndARunnerAllocateNothingPerFrame) {
    if (!Engine::HeapAllocationsCounted()) GTEST_SKIP() << "allocation counting is off in sanitizer builds";
    for (int i = 0; i < 3; ++i) MakeZombie({i * 2.0f, 0, 0});
    for (int i = 0; i < 6; ++i) MakeResource("Crate", {i - 2.5f, 0, 2.0f + (i % 2)}, 1 + i % 3);
    player->transform()->SetPosition({0, 0, 20});
    auto go = Engine::GameObject::CreateDetached("Runner");
    auto* runner = go->AddComponent<FakeZombieRunner>();
    runner->path = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0, 0.5f}}; // legs of 1 s
    world->Attach(std::move(go));
    Seconds(3.0);
    const std::uint64_t before = Engine::HeapAllocationCount();
    Seconds(6.0); // several legs, both ways
    EXPECT_EQ(Engine::HeapAllocationCount() - before, 0u);
}

TEST_F(Zombies, HurtPlayerHealsOutOfCombatAndAtZeroFallsFadesAndWakesAtTheCampWithTheSaveKept) {
    world->CreateGameObject("Camp")->AddComponent<SpawnPoint>()->transform()->SetPosition({-5, 0, -5});
    auto* recovery = player->gameObject()->AddComponent<PlayerRecovery>();
    Engine::Transform* model = player->transform()->Find("Model");
    recovery->model = model;
    player->transform()->SetPosition({20, 0, 20});
    const std::string saved = StoredGame();

    player->TakeDamage(30);
    EXPECT_EQ(player->CurrentHealth(), 70);
    Seconds(4.5);
    player->TakeDamage(10); // still in combat: the wait starts again
    Seconds(4.5);
    EXPECT_EQ(player->CurrentHealth(), 60);
    Seconds(1.5); // 5 s out of combat, then 8 per second
    EXPECT_NEAR(player->CurrentHealth(), 68, 1);

    bool woke = false;
    recovery->OnWokeUp.Add([&] { woke = true; });
    player->SetCanAttack(true);
    player->TakeDamage(500);
    EXPECT_TRUE(recovery->IsDowned());
    EXPECT_FALSE(player->CanAttack()); // no axe swings while lying there
    Seconds(1.0);
    EXPECT_LT(Engine::Rotation::EulerAngles(model->localRotation()).x, 300.0f); // fallen on its back
    EXPECT_FALSE(woke);
    Seconds(1.5);
    EXPECT_TRUE(woke);
    EXPECT_FALSE(recovery->IsDowned());
    EXPECT_EQ(player->CurrentHealth(), player->MaxHealth());
    EXPECT_NEAR(player->transform()->position().x, -5.0f, 0.01f); // on the ground at the camp
    EXPECT_NEAR(player->transform()->position().z, -5.0f, 0.01f);
    EXPECT_NEAR(Engine::Rotation::Angle(model->localRotation(), Engine::Rotation::Euler(0, 0, 0)), 0.0f, 0.01f);
    EXPECT_TRUE(player->CanAttack());
    EXPECT_EQ(StoredGame(), saved); // nothing of the save is lost
}

} // namespace
