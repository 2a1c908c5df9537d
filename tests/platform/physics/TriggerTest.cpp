// Trigger enter/exit for every kind of mover, the layer matrix, and exits on disable/destroy.
#include "PhysicsTestSupport.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

enum class Mover { Transform, Controller, Body };

struct TriggerTest : PhysicsFixture {
    // Both pointers refer to objects of the current world and own nothing, so MakeZone must run
    // again after the world is replaced.
    Recorder* zoneLog = nullptr;
    BoxCollider* zone = nullptr;

    // A cube with edges of 2 around x = 5, so it spans x = 4 to 6.
    void MakeZone(const Vector3& pos = {5, 1, 0}) {
        zone = Box("Zone", pos, {2, 2, 2}, 0, true);
        zoneLog = zone->gameObject()->AddComponent<Recorder>();
    }
    // A mover named "Mover" at `pos` on the player layer.
    Collider* MakeMover(Mover kind, const Vector3& pos) {
        GameObject* go = Object("Mover", pos, PLAYER);
        go->SetActive(false);
        Collider* c = nullptr;
        if (kind == Mover::Controller) {
            auto* cc = go->AddComponent<CharacterController>();
            cc->height = 1.0f;
            // The controller is a collider itself, so this kind needs no extra sphere.
            c = cc;
        } else {
            auto* s = go->AddComponent<SphereCollider>();
            s->radius = 0.5f;
            c = s;
        }
        if (kind == Mover::Body) go->AddComponent<Rigidbody>()->useGravity = false;
        go->SetActive(true);
        return c;
    }
    // Moves the mover by dx for one frame the way its kind moves.
    void Push(Mover kind, Collider* c, float dx) {
        // The transform is set directly, the controller moves within its call, and the body only
        // gets a velocity that covers dx in one step: 0.1 / 0.02 = 5. The frame that follows
        // detects the overlaps.
        if (kind == Mover::Transform) c->transform()->SetPosition(c->transform()->position() + Vector3(dx, 0, 0));
        // The cast is valid only when kind is the one that c was made with in MakeMover.
        if (kind == Mover::Controller) static_cast<CharacterController*>(c)->Move({dx, 0, 0});
        if (kind == Mover::Body) c->attachedRigidbody()->SetVelocity({dx / 0.02f, 0, 0});
        Steps(1);
    }
};

TEST_F(TriggerTest, EveryKindOfMoverEntersAndLeavesOnce) {
    for (Mover kind : {Mover::Transform, Mover::Controller, Mover::Body}) {
        SCOPED_TRACE(static_cast<int>(kind));
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        physics = &world->Module<Physics>();
        MakeZone();
        Collider* mover = MakeMover(kind, {0, 1, 0});
        auto* moverLog = mover->gameObject()->AddComponent<Recorder>();
        // One frame outside the zone first, so that the enter comes from moving in and not from
        // being created there.
        Steps(1);
        std::string zoneAtHalfway;
        // 100 pushes of 0.1 carry the mover from x = 0 to 10, right through the zone. The sample
        // at i = 50 is taken after 51 pushes, at about x = 5.1.
        for (int i = 0; i < 100; ++i) {
            Push(kind, mover, 0.1f);
            if (i == 50) zoneAtHalfway = zoneLog->Joined();
        }
        EXPECT_NEAR(mover->transform()->position().x, 10.0f, 0.05f);
        EXPECT_EQ(zoneAtHalfway, "enter:Mover") << "inside the zone at x = 5";
        EXPECT_EQ(zoneLog->Joined(), "enter:Mover exit:Mover");
        EXPECT_EQ(moverLog->Joined(), "enter:Zone exit:Zone");
    }
}

TEST_F(TriggerTest, LayerMatrixBlocksThePair) {
    MakeZone();
    // Set before the mover exists, so the overlap is blocked from its first frame.
    physics->IgnoreLayerCollision(0, PLAYER);
    Collider* mover = MakeMover(Mover::Transform, {5, 1, 0});
    Steps(3);
    EXPECT_TRUE(zoneLog->log.empty());
    // Passing false lets the pair meet again. The two already overlap, and the next step reports
    // that as a fresh enter.
    physics->IgnoreLayerCollision(0, PLAYER, false);
    Steps(1);
    EXPECT_EQ(zoneLog->Joined(), "enter:Mover");
    mover->gameObject()->layer = LOOT; // layers are read live
    // The layer change and the new ignored pair end the overlap although nothing has moved, and
    // the end is reported as a normal exit.
    physics->IgnoreLayerCollision(0, LOOT);
    Steps(1);
    EXPECT_EQ(zoneLog->Joined(), "enter:Mover exit:Mover");
}

TEST_F(TriggerTest, DisablingOrDestroyingTheMoverExitsAtOnce) {
    MakeZone();
    Collider* mover = MakeMover(Mover::Transform, {5, 1, 0});
    Steps(1);
    ASSERT_EQ(zoneLog->Joined(), "enter:Mover");

    mover->gameObject()->SetActive(false);
    EXPECT_EQ(zoneLog->Joined(), "enter:Mover exit:Mover") << "no step needed";
    Steps(2);
    // It comes back still inside the zone, which counts as a new enter.
    mover->gameObject()->SetActive(true);
    Steps(1);
    EXPECT_EQ(zoneLog->Count("enter:Mover"), 2);

    Object::Destroy(mover->gameObject());
    Steps(1); // destroyed at the end of the frame
    EXPECT_EQ(zoneLog->Joined(), "enter:Mover exit:Mover enter:Mover exit:Mover");
    Steps(2);
    // Two enters and two exits: the later frames must not repeat an exit for the destroyed mover.
    EXPECT_EQ(zoneLog->log.size(), 4u);
}

TEST_F(TriggerTest, DisablingTheTriggerExitsForBothSides) {
    MakeZone();
    Collider* mover = MakeMover(Mover::Transform, {5, 1, 0});
    auto* moverLog = mover->gameObject()->AddComponent<Recorder>();
    Steps(1);
    // Both exits are delivered inside this call, as the checks follow without a step.
    zone->SetEnabled(false);
    EXPECT_EQ(moverLog->Joined(), "enter:Zone exit:Zone");
    EXPECT_EQ(zoneLog->Joined(), "enter:Mover exit:Mover") << "the zone's object is still active";
    Steps(3);
    EXPECT_EQ(moverLog->log.size(), 2u);
}

TEST_F(TriggerTest, OwnCollidersAndChildrenNeverPair) {
    GameObject* player = Object("Player", {0, 1, 0}, PLAYER);
    player->SetActive(false);
    // The trigger sphere and the solid capsule overlap on one object, and the hand adds a collider
    // on a child. If any of these paired, the log would not be empty.
    player->AddComponent<SphereCollider>()->isTrigger = true;
    player->AddComponent<CapsuleCollider>();
    auto* log = player->AddComponent<Recorder>();
    player->SetActive(true);
    GameObject* hand = GameObject::CreateChild(player->transform, "Hand");
    hand->AddComponent<SphereCollider>();
    Steps(3);
    EXPECT_TRUE(log->log.empty());
}

TEST_F(TriggerTest, ACallbackThatDisablesTheOtherSideStopsItsEnter) {
    // The zone deactivates whatever enters: the zone hears the exit, the mover no late enter.
    struct Deactivator : Component {
        // Runs while the enter of the same pair is still being delivered, so the mover goes
        // inactive before its own side has been told.
        void OnTriggerEnter(Collider* other) override { other->gameObject()->SetActive(false); }
    };
    MakeZone();
    // Added after the zone's Recorder, and the expected log has the enter noted before the exit
    // that this callback sets off.
    zone->gameObject()->AddComponent<Deactivator>();
    Collider* mover = MakeMover(Mover::Transform, {5, 1, 0});
    auto* moverLog = mover->gameObject()->AddComponent<Recorder>();
    Steps(1);
    EXPECT_FALSE(mover->gameObject()->activeSelf());
    EXPECT_TRUE(moverLog->log.empty()) << "an inactive object hears nothing: " << moverLog->Joined();
    // The zone heard the enter and so gets the matching exit, while the mover, told of neither,
    // keeps an empty log.
    EXPECT_EQ(zoneLog->Joined(), "enter:Mover exit:Mover");
}

} // namespace
