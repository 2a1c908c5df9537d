// Smashing: the trigger's distance bounds and four-corner test, one hit per zombie, the
// knockback's sideways push, the splash pool running dry, the sinking.
#include "DrivingTestSupport.h"

#include "driving/CarBehaviour.h"
#include "driving/CrowdZombieFigure.h"
#include "driving/CarMovement.h"
#include "driving/SmashHandler.h"
#include "driving/SmashTrigger.h"
#include "driving/Smashable.h"
#include "driving/SmashableAnimator.h"
#include "driving/ZombieFigure.h"
#include "enemies/BakedAnimationInfo.h"
#include "enemies/ZombieMaterialControllerV2.h"
#include "platform/core/Core.h"

using namespace Framework;

namespace DrivingTest {
namespace {

// Holds the car still unless a test moves it and records each zombie the trigger reports. A zombie
// reported twice would appear twice in `hits`, so its size also reveals repeated hits.
struct Smash : Road {
    std::vector<Smashable*> hits;
    Smash() {
        movement->SetEnabled(false); // the tests move the car by hand
        trigger->OnCollisionHappen.Add([this](Smashable* z) { hits.push_back(z); });
    }
    void List(std::initializer_list<Smashable*> zombies) {
        // Writes straight into the trigger's own list, which its accessor exposes as const, so no
        // spawner or chunk is needed. Nothing filters duplicates here, and the test that lists a
        // zombie twice depends on that.
        for (Smashable* z : zombies) const_cast<std::vector<Engine::Ref<Smashable>>&>(trigger->ZombiesToSmash()).emplace_back(z);
    }
    // Moves the car by `dx` along +X and runs one frame (so the trigger sees it move).
    void Drive(float dx) {
        Engine::Vector3 p = CarPosition();
        car->transform()->SetPosition({p.x + dx, p.y, p.z});
        Frames(1);
    }
};

TEST_F(Smash, TheFourCornerTestCountsItsEdgesAndTheDistanceBoundsItsOpenSide) {
    // The car ends at x = 0.25 after a small step; the area covers x ≥ 1.5 and |z| ≤ 1.375.
    struct Case {
        Engine::Vector3 at;
        bool hit;
        const char* why;
    } cases[] = {
        {{2.0f, 0, 0}, true, "inside"},
        {{1.51f, 0, 1.37f}, true, "just inside the back corner"},
        {{1.49f, 0, 1.37f}, false, "just behind the back edge"},
        {{2.0f, 0, 1.38f}, false, "just beside the side edge"},
        {{1.5f, 0, -1.375f}, true, "on the corner itself (edges count)"},
        {{4.25f, 0, 0}, true, "exactly 4 away: still considered"},
        {{4.3f, 0, 0}, false, "beyond the collision distance"},
    };
    // The rows at 4.25 and 4.3 both lie past the front corners, which stand at 3.25 + 0.25 = 3.5
    // after the step. The front edge therefore does not end the area; the distance does: 4.25 -
    // 0.25 = 4 still counts, 4.3 - 0.25 = 4.05 does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        hits.clear();
        // The car returns to 0 and a frame passes while the list is empty, so the jump back cannot
        // hit anything and the trigger next sees a plain step of 0.25.
        car->transform()->SetPosition({0, 0, 0});
        Frames(1);
        Smashable* z = MakeZombie(c.at);
        List({z});
        Drive(0.25f);
        EXPECT_EQ(hits.size(), c.hit ? 1u : 0u);
        Engine::Object::Destroy(z->gameObject());
        // The entry goes together with its zombie, so the next row starts from an empty list and
        // its hit count belongs to one zombie.
        const_cast<std::vector<Engine::Ref<Smashable>>&>(trigger->ZombiesToSmash()).clear();
        Frames(1);
    }
}

TEST_F(Smash, DisplayDistanceIsInclusiveAndAStillCarOnlyUpdatesTheFirstZombie) {
    Smashable* atEdge = MakeZombie({40, 0, 0}, "AtEdge");
    Smashable* beyond = MakeZombie({40.5f, 0, 0}, "Beyond");
    Smashable* near = MakeZombie({10, 0, 0}, "Near");
    // The order matters: `beyond` comes first because a still car updates that entry alone. `near`
    // is switched off by hand as a marker: it is well within range, so it would come back on if
    // the trigger looked at it.
    List({beyond, atEdge, near});
    near->gameObject()->SetActive(false);
    Frames(2); // standing still: only the first listed is looked at
    EXPECT_FALSE(beyond->gameObject()->activeSelf());
    EXPECT_TRUE(atEdge->gameObject()->activeSelf());
    EXPECT_FALSE(near->gameObject()->activeSelf()) << "left as it was";
    // Even a step of 0.01 counts as moving, and it barely changes the distances, so the different
    // result comes from the whole list being visited.
    Drive(0.01f); // moving: every zombie is looked at (the car is now 39.99 and 40.49 away)
    EXPECT_TRUE(atEdge->gameObject()->activeSelf());
    EXPECT_FALSE(beyond->gameObject()->activeSelf());
    EXPECT_TRUE(near->gameObject()->activeSelf());
}

TEST_F(Smash, AZombieListedTwiceIsHitOnceAndFliesAwayPushedToItsSide) {
    Smashable* centre = MakeZombie({2.0f, 0, 0.4f}, "Centre");
    Smashable* side = MakeZombie({2.0f, 0, 1.0f}, "Side");
    Smashable* other = MakeZombie({2.0f, 0, -1.0f}, "Other");
    List({centre, centre, side, other});
    // Expected landing places: x is 2.0 + 4.5 = 6.5. `centre` is 0.4 from the car's line, under
    // 0.5, and keeps its z; `side` goes to 1.0 + 1 = 2.0 and `other` to -1.0 - 1 = -2.0.
    handler->knockbackForce = 4.5f;
    handler->knockbackForceZ = 1;
    // A delay far longer than the 1.5 seconds waited below keeps the sinking out of this test, so
    // the height can be compared with exactly 0.
    handler->delayBeforeMovingUnderGround = 10;
    Drive(0.25f);
    ASSERT_EQ(hits.size(), 3u) << "the second listing finds isSmashed set";
    EXPECT_TRUE(centre->isSmashed);
    EXPECT_EQ(centre->Animator()->currentZombieState, ZombieState::Dying);
    EXPECT_EQ(splashes->taken, 3);
    Seconds(1.5); // long enough for the flight, short of the sinking
    // Pushed 4.5 along the motion (+X); beyond 0.5 of the car's line also 1 out on its own side.
    EXPECT_NEAR(centre->transform()->position().x, 6.5f, 0.1f);
    EXPECT_EQ(centre->transform()->position().y, 0.0f);
    EXPECT_NEAR(centre->transform()->position().z, 0.4f, 0.11f);
    EXPECT_NEAR(side->transform()->position().z, 2.0f, 0.11f);
    EXPECT_NEAR(other->transform()->position().z, -2.0f, 0.11f);
    // It faces the car as it flies backwards.
    EXPECT_LT(centre->transform()->forward().x, -0.99f);
}

// With no supply, Take returns null on the first request, so the hit has to run its full course
// without a splash: flag, death animation, flight and sinking.
TEST_F(Smash, WithoutSplashesLeftAZombieStillDiesAndFliesThenSinksOneUnit) {
    splashes->supply = 0;
    Smashable* z = MakeZombie({2.0f, 0, 0});
    List({z});
    Drive(0.1f);
    ASSERT_TRUE(z->isSmashed);
    EXPECT_EQ(splashes->taken, 0);
    auto* figure = z->GetComponent<StandInZombieFigure>();
    EXPECT_EQ(figure->CurrentAnimation(), "DeathBack");
    // Long enough for the flight, the half-second delay that Road sets on the handler, and the
    // sinking after it.
    Seconds(4);
    EXPECT_GT(z->transform()->position().x, 6.0f);
    EXPECT_NEAR(z->transform()->position().y, -1.0f, 0.11f) << "sunk one unit below where it landed";

    // Restoring puts it back on the ground in its starting state.
    z->Animator()->Restore();
    EXPECT_EQ(z->transform()->position().y, 0.0f);
    EXPECT_EQ(z->Animator()->currentZombieState, ZombieState::Standing);
    EXPECT_EQ(figure->CurrentAnimation(), "Idle");
}

TEST_F(Smash, RunningZombiesWalkTowardsTheCarAndTurnToItWhenClose) {
    Smashable* far = MakeZombie({60, 0, 2}, "Far");
    SmashableAnimator* a = far->Animator();
    // Equal bounds pin the random speed to 2, so one second of running takes the zombie from 60 to
    // about 58. It is not put in the trigger's list, so a hit cannot disturb the run.
    a->minMoveSpeed = a->maxMoveSpeed = 2;
    a->SetState(ZombieState::Running);
    EXPECT_EQ(a->Speed(), 2.0f);
    Frames(1);
    EXPECT_NEAR(far->transform()->eulerAngles().y, 270.0f, 0.5f) << "faces -X, the oncoming car";
    Seconds(1);
    EXPECT_NEAR(far->transform()->position().x, 58.0f, 0.1f);
    // Brings the zombie close to the car but still ahead of it: two seconds at speed 2 take it
    // from 10 to about 6.
    far->transform()->SetPosition({10, 0, 2});
    Seconds(2);
    Engine::Vector3 toCar = Engine::VectorMath::Normalized(CarPosition() - far->transform()->position());
    toCar.y = 0;
    // The product is positive when the zombie's forward and the direction to the car point the
    // same way along X. With the car at 0 and the zombie ahead of it, both must be negative.
    EXPECT_GT(Engine::Vector3(far->transform()->forward().x, 0, far->transform()->forward().z).x * toCar.x, 0.0f);
}

} // namespace
} // namespace DrivingTest

namespace DrivingTest {
namespace {

TEST_F(Road, TheCrowdFigurePlaysTheBakedClipOfEachNameFromItsStart) {
    std::vector<std::unique_ptr<BakedAnimationInfo>> clips;
    for (const char* name : {"Idle", "Run", "Death"}) {
        auto info = std::make_unique<BakedAnimationInfo>();
        info->SetName(name);
        // The clip's index serves as its start time: Idle covers 0 to 0.9, Run 1 to 1.9 and Death
        // 2 to 2.9. The ranges do not overlap, so a time value also tells which clip it belongs
        // to.
        info->StartTime = static_cast<float>(clips.size());
        info->EndTime = info->StartTime + 0.9f;
        info->IsLooped = std::string(name) != "Death";
        clips.push_back(std::move(info));
    }
    Engine::GameObject* go = world->CreateGameObject("CrowdZombie");
    Engine::GameObject* body = Engine::GameObject::CreateChild(go->transform, "Body");
    auto* controller = body->AddComponent<ZombieMaterialControllerV2>();
    auto* figure = go->AddComponent<CrowdZombieFigure>();
    for (auto& c : clips) figure->animations.emplace_back(c.get());
    auto* z = go->AddComponent<Smashable>();
    auto* animator = go->AddComponent<SmashableAnimator>();
    animator->materialController = figure;
    animator->deathAnimations = {"Death"};
    animator->SetState(ZombieState::Running);
    EXPECT_EQ(controller->currentAnimation.Get(), clips[1].get()) << "found below the figure";
    // Running passes the animator's speed on at one hundredth, so a speed of 2 would give an
    // offset of 0.02; the death clip below gets 0.
    EXPECT_NEAR(controller->speedOffset, animator->Speed() * 0.01f, 1e-6f);
    // Lets the running clip play for a while, so that the time of 2.0 checked below must come from
    // the switch to Death.
    Seconds(0.3);
    animator->SetRandomDeathAnimation();
    EXPECT_EQ(controller->currentAnimation.Get(), clips[2].get());
    EXPECT_EQ(controller->deltaTime, 2.0f) << "from its start";
    EXPECT_EQ(controller->speedOffset, 0.0f);
    // The same unknown name is asked for twice: both calls leave the Death clip in place, and the
    // second adds no further error to the log.
    figure->PlayAnimation("Dance", 0);
    figure->PlayAnimation("Dance", 0);
    EXPECT_EQ(controller->currentAnimation.Get(), clips[2].get()) << "an unknown name keeps the clip";
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "CrowdZombieFigure: no baked clip \"Dance\""));
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1) << "reported once";
    (void)z;
}

} // namespace
} // namespace DrivingTest
