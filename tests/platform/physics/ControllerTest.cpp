// Character controller: falling and grounding, sliding along walls, steps and slopes.
#include "PhysicsTestSupport.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

// Gap kept between the capsule and what it touches. It shows up in the expected values: feet rest
// at y = 0.01, and a wall face at x = 2 stops the centre at 2 - 0.5 - 0.01 = 1.49.
constexpr float SKIN = 0.01f;

struct ControllerTest : PhysicsFixture {
    CharacterController* Player(const Vector3& feet) {
        GameObject* go = Object("Player", feet, PLAYER);
        // Inactive while the fields are filled in, so the controller becomes active with its final
        // shape.
        go->SetActive(false);
        auto* cc = go->AddComponent<CharacterController>();
        cc->center = {0, 1, 0}; // transform at the feet
        cc->radius = 0.5f;
        cc->height = 2.0f;
        cc->skinWidth = SKIN;
        cc->stepOffset = 0.3f;
        go->SetActive(true);
        return cc;
    }
    // Walks with SimpleMove for `seconds` of 0.02 s frames.
    void Walk(CharacterController* cc, const Vector3& speed, float seconds) {
        // Adding 0.5 rounds to the nearest frame count, because the float division can land just
        // under a whole number. 0.1 s gives 5 frames, 2 s gives 100.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
            // The frame runs before the move, so the position, velocity and flags a test reads
            // after Walk come straight from the last SimpleMove.
            Steps(1);
            cc->SimpleMove(speed);
        }
    }
};

TEST_F(ControllerTest, FallsOntoTheGroundAndStandsStill) {
    Ground();
    auto* cc = Player({0, 3, 0});
    Walk(cc, Vec3::Zero, 0.2f);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(cc->velocity().y, -1.0f) << "gravity builds up";
    Walk(cc, Vec3::Zero, 1.5f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform()->position().y, SKIN, 1e-3f);
    EXPECT_EQ(cc->velocity(), Vec3::Zero) << "standing still reports exactly zero";
    EXPECT_EQ(cc->collisionFlags(), COLLISION_BELOW);
}

TEST_F(ControllerTest, WalkingIntoAWallSlidesAlongIt) {
    Ground();
    Box("Wall", {2.5f, 1, 0}, {1, 2, 40}); // face at x = 2
    auto* cc = Player({0, 0, 0});
    Walk(cc, Vec3::Zero, 0.1f);
    // Each axis gets 4 / √2 ≈ 2.83 units per second. Unhindered, z would reach about 5.66 in 2 s,
    // and the check below asks for at least 80 % of that, about 4.53.
    const Vector3 speed = VectorMath::Normalized(Vector3(1, 0, 1)) * 4.0f;
    Walk(cc, speed, 2.0f);
    Vector3 p = cc->transform()->position();
    EXPECT_NEAR(p.x, 2.0f - 0.5f - SKIN, 2e-3f) << "held at the wall";
    EXPECT_GT(p.z, 0.8f * speed.z * 2.0f) << "the along-wall part of the motion is kept";
    EXPECT_TRUE(cc->collisionFlags() & COLLISION_SIDES);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(p.y, SKIN, 2e-3f) << "a wall is never climbed";
}

TEST_F(ControllerTest, ClimbsStepsUpToStepOffsetOnly) {
    struct Case {
        float height;
        bool climbs;
    };
    // Two heights below the step offset of 0.3 and two above it.
    for (Case c : {Case{0.1f, true}, Case{0.25f, true}, Case{0.45f, false}, Case{0.8f, false}}) {
        SCOPED_TRACE(c.height);
        // A fresh world per case drops the previous step and player. The physics pointer belongs
        // to the old world, so it must be fetched again right after.
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        physics = &world->Module<Physics>();
        Ground();
        Box("Step", {3, c.height * 0.5f, 0}, {2, c.height, 10}); // from x = 2 to 4
        auto* cc = Player({0, 0, 0});
        Walk(cc, Vec3::Zero, 0.1f);
        // Free walking covers 3 units, which ends near x = 3, in the middle of the step and well
        // before its far edge at x = 4.
        Walk(cc, {3, 0, 0}, 1.0f);
        Vector3 p = cc->transform()->position();
        if (c.climbs) {
            EXPECT_GT(p.x, 2.5f);
            EXPECT_NEAR(p.y, c.height + SKIN, 2e-3f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_LT(p.x, 2.0f - 0.5f + 0.05f);
            EXPECT_NEAR(p.y, SKIN, 2e-3f);
        }
    }
}

TEST_F(ControllerTest, WalksUpGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{25.0f, true}, Case{60.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        physics = &world->Module<Physics>();
        Ground();
        // A long plank tilted about z, rising along +x from its foot at x = 2.
        float a = c.degrees * Mathf::Deg2Rad;
        // Centre of the plank: 5 units (half its length) up the slope from the foot, then 0.5
        // (half its thickness) down at a right angle to the top face. That puts the top edge
        // exactly at (2, 0). For 25° the centre is about (6.74, 1.66).
        Vector3 mid{2 + 5 * std::cos(a) + 0.5f * std::sin(a), 5 * std::sin(a) - 0.5f * std::cos(a), 0};
        auto* ramp = Box("Ramp", mid, {10, 1, 10});
        ramp->transform()->SetRotation(Rotation::Euler(0, 0, c.degrees));
        // The box joined physics unrotated, so the tilt has to be handed over before anything
        // walks on it.
        physics->SyncTransforms();
        auto* cc = Player({0, 0, 0});
        Walk(cc, Vec3::Zero, 0.1f);
        Walk(cc, {3, 0, 0}, 2.0f);
        float y = cc->transform()->position().y;
        // At 25° the walk can end up to 4 units past the foot, about 1.9 high. At 60° the bound of
        // 0.35 lies just above the step offset, so a small lift at the foot is tolerated but no
        // climb.
        if (c.climbs)
            EXPECT_GT(y, 1.0f);
        else
            EXPECT_LT(y, 0.35f);
    }
}

} // namespace
