// The waypoint registry (one arrow per tag and per target, arrows back to the pool after their
// fade) and the objective camera pan of the cinematics service (updates off, the flash while the
// camera rests on the target, then back to the player).
#include "camp/CampTestSupport.h"

#include "app/UpdateService.h"
#include "cameras/CameraBehaviour.h"
#include "cameras/CameraFollowTargetConfig.h"
#include "cameras/CinematicsService.h"
#include "objectives/WaypointManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ObjectivesTest {
namespace {

using Framework::WaypointType;

// Checks two pieces of on-screen guidance against a scene running on the fixture's clock.
// Waypoints builds a manager with a pool of two arrows and follows them from request through fade
// to reuse; Make must run before its pointers are used. Pan starts a camera pan and samples it at
// chosen times, watching the follow target, the flash callback and whether updates are on.
struct Waypoints : CampTest::CampFixture {
    Framework::WaypointManager* manager = nullptr;
    Engine::Transform* a = nullptr;
    Engine::Transform* b = nullptr;

    void Make() {
        MakeScene();
        Engine::GameObject* go = world->CreateGameObject("Waypoints");
        // Both arrows start inactive, which marks them as free. With two in the pool, a third
        // visible arrow would need a new object.
        for (int i = 0; i < 2; ++i) {
            Engine::GameObject* arrow = world->CreateGameObject("Arrow " + std::to_string(i));
            arrow->transform->SetParent(go->transform, false);
            arrow->AddComponent<Engine::CanvasGroup>();
            arrow->AddComponent<Engine::Image>();
            arrow->AddComponent<Framework::WaypointTracker>();
            arrow->SetActive(false);
        }
        // The manager is added last, when the arrows are already its children.
        manager = go->AddComponent<Framework::WaypointManager>();
        a = world->CreateGameObject("A")->transform;
        b = world->CreateGameObject("B")->transform;
    }
    int ActiveArrows() const {
        int n = 0;
        // Inactive arrows are included in the search, and each active one adds 1 through the bool.
        for (auto* t : manager->GetComponentsInChildren<Framework::WaypointTracker>(true))
            n += t->gameObject()->activeSelf();
        return n;
    }
};

TEST_F(Waypoints, OneArrowPerTagAndPerTargetAndFreedArrowsAreReused) {
    Make();
    EXPECT_EQ(&Framework::WaypointRequests::Current(), manager) << "the camp's requests reach the manager";
    manager->AddWaypoint("a", a, WaypointType::Objective);
    manager->AddWaypoint("a", b, WaypointType::Objective); // same tag
    manager->AddWaypoint("other", a, WaypointType::Simple); // same target
    EXPECT_EQ(manager->TrackedWaypoints().size(), 1u);
    manager->AddWaypoint("b", b, WaypointType::Simple);
    EXPECT_EQ(ActiveArrows(), 2);

    manager->RemoveWaypoint("a");
    manager->RemoveWaypoint("unknown");
    // The entry is gone at once although its arrow is still visible, so the tracked count and the
    // active count differ during a fade.
    EXPECT_EQ(manager->TrackedWaypoints().size(), 1u);
    EXPECT_EQ(ActiveArrows(), 2) << "fading out";
    Seconds(0.6);
    EXPECT_EQ(ActiveArrows(), 1) << "back in the pool after its 0.5 s fade";
    manager->AddWaypoint("again", a, WaypointType::Objective);
    EXPECT_EQ(ActiveArrows(), 2);
    EXPECT_EQ(manager->GetComponentsInChildren<Framework::WaypointTracker>(true).size(), 2u) << "no new arrow";
}

struct Pan : CampTest::CampFixture {};

TEST_F(Pan, UpdatesStopTheTargetFlashesAndTheCameraReturns) {
    MakeScene();
    Framework::CameraBehaviour* rig = Framework::CameraBehaviour::Instance(); // the fixture's
    ASSERT_NE(rig, nullptr);
    Engine::Transform* home = world->CreateGameObject("Home")->transform;
    Engine::Transform* target = world->CreateGameObject("Target")->transform;
    Framework::CameraFollowTargetConfig follow;
    // Gives the rig a target to return to; the pan is expected to restore it.
    rig->SetFollowTarget(home, &follow, false, false, false);
    // Declared before the service that holds its address, so it is destroyed after it.
    Framework::Infrastructure::Services::UpdateService updates;
    Framework::Infrastructure::Services::CinematicsService service(&updates);
    int flashes = 0;
    service.PlayObjectiveCameraPan(rig, target, [&] { ++flashes; }, nullptr);
    // Ignored while the first pan runs; otherwise the flash count below would be 2.
    service.PlayObjectiveCameraPan(rig, target, [&] { ++flashes; }, nullptr); // one at a time
    EXPECT_FALSE(updates.IsActive());
    EXPECT_EQ(rig->FollowTarget(), target);
    Seconds(0.55);
    EXPECT_EQ(flashes, 1);
    // 1.25 s in, the camera follows home again, but updates stay off while it travels back. They
    // resume by 1.6 s.
    Seconds(0.7);
    EXPECT_EQ(rig->FollowTarget(), home);
    EXPECT_FALSE(updates.IsActive());
    Seconds(0.35);
    EXPECT_TRUE(updates.IsActive());
    EXPECT_FALSE(service.IsPanning());
}

} // namespace
} // namespace ObjectivesTest
