// Rigid bodies: force modes over one fixed step, landing, collision callbacks, sleeping.
#include "PhysicsTestSupport.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

struct RigidbodyTest : PhysicsFixture {
    // A body with a sphere collider; `gravity` off for the force tests.
    Rigidbody* Ball(const std::string& name, const Vector3& pos, float radius, int layer, bool gravity = true) {
        GameObject* go = Object(name, pos, layer);
        // The object stays inactive until it has both collider and body, so the two start together
        // and gravity is already set as asked.
        go->SetActive(false);
        go->AddComponent<SphereCollider>()->radius = radius;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->useGravity = gravity;
        go->SetActive(true);
        return rb;
    }
};

TEST_F(RigidbodyTest, ForceModesOverOneFixedStep) {
    struct Case {
        ForceMode mode;
        float expected; // Δv of a 2 kg body pushed with 10 along x for one 0.02 s step
    };
    // Mass divides Force and Impulse, and the step length scales Force and Acceleration. The
    // expected changes are 0.1, 0.2, 5 and 10.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        auto* rb = Ball("b", {0, 10, 0}, 0.5f, 0, false);
        rb->mass = 2.0f;
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->velocity().x, 0.0f) << "applied at the step, not at once";
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f);
        // The step updates the velocity first and then moves the body by the new value: for Force,
        // 0.1 × 0.02 = 0.002.
        EXPECT_NEAR(rb->position().x, c.expected * 0.02f, 1e-5f);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << "a force lasts one step only";
        // Without this the next ball would start inside the old one. The name before :: means the
        // engine's type, because lookup there ignores functions such as the fixture's Object
        // helper.
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(RigidbodyTest, ThrownBodyHitsTheGroundOnceAndRests) {
    auto* ground = Ground();
    // The ground has no body of its own but still receives the collision callback.
    auto* groundLog = ground->gameObject()->AddComponent<Recorder>();
    auto* rb = Ball("Drop", {0, 0.5f, 0}, 0.25f, LOOT);
    auto* dropLog = rb->gameObject()->AddComponent<Recorder>();
    const float F = 20.0f;
    // Over one step of 0.02 s this is an impulse of 200 × 0.02 = 4 upwards and 0.8 along both x
    // and z.
    rb->AddForce({2.0f * F, 10.0f * F, 2.0f * F}); // one step of force, as a thrown loot drop
    Steps(3);
    EXPECT_GT(rb->position().y, 0.6f) << "thrown upwards";
    // The ball starts 0.25 clear of the ground and flies up, so no contact may be reported yet.
    EXPECT_TRUE(dropLog->log.empty());
    Steps(250);
    // Comparing the whole log shows that lying on the ground for the rest of the 5 s adds no
    // further hits.
    EXPECT_EQ(dropLog->Joined(), "hit:Ground");
    EXPECT_EQ(groundLog->Joined(), "hit:Drop");
    const Collision& c = dropLog->lastCollision;
    EXPECT_EQ(c.layer(), GROUND);
    EXPECT_EQ(c.gameObject(), ground->gameObject());
    // Null because the other side has a collider but no body.
    EXPECT_EQ(c.rigidbody, nullptr);
    // The normal points from the other object towards the receiver: up for the drop, down for the
    // ground.
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-4f);
    // This is the other side's velocity minus the receiver's own. A still ground minus a falling
    // drop gives a positive y.
    EXPECT_GT(c.relativeVelocity.y, 3.0f) << "the ground comes up at the falling drop";
    EXPECT_EQ(groundLog->lastCollision.rigidbody, rb);
    EXPECT_NEAR(groundLog->lastCollision.GetContact(0).normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 0.25f, 0.02f);
    EXPECT_GT(std::abs(rb->position().x), 0.1f) << "friction stopped it somewhere along the throw";
    EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, BouncingRaisesOneCallbackPerImpact) {
    auto* ground = Ground();
    ground->bounciness = 0.8f;
    auto* rb = Ball("Ball", {0, 4, 0}, 0.25f, 0);
    // Both surfaces get the same value, so the test does not depend on how two different ones are
    // combined.
    rb->GetComponent<Collider>()->bounciness = 0.8f;
    auto* log = rb->gameObject()->AddComponent<Recorder>();
    Steps(250); // about 0.9 s to the first impact, 1.4 s up and down again
    EXPECT_GE(log->Count("hit:Ground"), 2);
    // The log may hold nothing but ground hits.
    EXPECT_EQ(log->Count("hit:Ground"), static_cast<int>(log->log.size()));
}

TEST_F(RigidbodyTest, BoxBodyLandsFlat) {
    Ground();
    GameObject* go = Object("Crate", {0, 2, 0});
    go->SetActive(false);
    go->AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* rb = go->AddComponent<Rigidbody>();
    go->SetActive(true);
    Steps(150);
    // Half the edge length of 1 above the ground. A crate balanced on an edge or corner would have
    // its centre higher.
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, IgnoredLayerPairFallsThrough) {
    Ground();
    physics->IgnoreLayerCollision(LOOT, GROUND);
    auto* rb = Ball("Drop", {0, 1, 0}, 0.25f, LOOT);
    auto* log = rb->gameObject()->AddComponent<Recorder>();
    Steps(60);
    // The ground slab ends at y = -1, so a body below -2 has passed right through it and is not
    // stuck inside.
    EXPECT_LT(rb->position().y, -2.0f);
    EXPECT_TRUE(log->log.empty());
}

TEST_F(RigidbodyTest, RemovingTheSupportWakesASleepingBody) {
    auto* ground = Ground();
    // Only 0.05 above its resting height, so it settles and falls asleep well within 60 steps.
    auto* rb = Ball("Drop", {0, 0.3f, 0}, 0.25f, LOOT);
    Steps(60);
    // An assertion, because the rest proves nothing about waking unless the body is asleep here.
    ASSERT_TRUE(rb->IsSleeping());
    // Nothing touches the body itself: losing the collider beneath it has to be enough to wake it.
    ground->gameObject()->SetActive(false);
    Steps(30);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(rb->position().y, -0.5f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsMovePositionAndPushesNothing) {
    auto* rb = Ball("Platform", {0, 0, 0}, 0.5f, 0);
    rb->isKinematic = true;
    rb->MovePosition({0.1f, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb->position().x, 0.1f, 1e-6f);
    // The velocity comes from the distance moved in the step: 0.1 / 0.02 = 5.
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f);
    Steps(1);
    // A target counts for one step. With no new one the body stands still and its velocity returns
    // to exactly zero.
    EXPECT_EQ(rb->velocity(), Vec3::Zero);
    EXPECT_NEAR(rb->position().y, 0.0f, 1e-6f) << "no gravity on a kinematic body";
}

} // namespace
