// Edge-of-screen arrows pointing at off-screen targets: the current objective's target and the
// buildings whose action finished. Registered by text tag (an objective's or a building's id);
// the manager is the pool of its arrows and the receiver of the camp's WaypointRequests.
#pragma once

#include "app/GameObjectPool.h"
#include "app/IPoolable.h"
#include "camp/WaypointRequests.h"
#include "objectives/CinematicVisibility.h"
#include "platform/tween/Tween.h"

#include <string>
#include <vector>

namespace Engine {
class Animation;
class CanvasGroup;
class Image;
class Sprite;
} // namespace Engine

namespace Framework {
namespace Infrastructure::Services {
class ICinematicsService;
}

class WaypointTracker : public Engine::Component, public IPoolable {
public:
    void Setup(Engine::Transform* target, WaypointType type);
    // Forgets the target and fades out, then returns to the pool.
    void Disable();
    void ToggleVisibility(bool value, Engine::Action onDone = nullptr);
    void TrackObject(Engine::Transform& target);

    Engine::Transform* TrackedTransform() const { return trackedTransform.Get(); }
    bool IsVisible() const { return isVisible; }
    WaypointType Type() const { return type; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Image> mainImage;
    Engine::Ref<Engine::Sprite> simpleWaypointImage;
    Engine::Ref<Engine::Sprite> objectiveWaypointImage;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    float screenWaypointOffset = 25.0f; // canvas units from the edges
    float lowerScreenOffset = 310.0f;   // extra above the bottom edge (the joystick's area)
    Engine::Ref<Engine::Animation> animation;
    Engine::Ref<Engine::Transform> trackedTransform;
    bool isVisible = false;
    WaypointType type = WaypointType::Simple;
    Engine::Tween fade;
};

struct TrackedWaypoint {
    std::string waypointTag;
    Engine::Ref<Engine::Transform> waypointTransform;
    Engine::Ref<WaypointTracker> assignedTracker;
};

class WaypointManager : public GameObjectPool, public IWaypointRequests {
public:
    static WaypointManager* Instance();

    void Construct(Infrastructure::Services::ICinematicsService* cinematicsService);

    void AddWaypoint(const std::string& tag, Engine::Transform* trackedTransform, WaypointType type) override;
    void RemoveWaypoint(const std::string& tag) override;
    bool WaypointExists(const std::string& tag, const Engine::Transform* trackedTransform) const;
    void Show();
    void Hide();

    const std::vector<TrackedWaypoint>& TrackedWaypoints() const { return trackedWaypoints; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    std::vector<TrackedWaypoint> trackedWaypoints;
    Infrastructure::Services::ICinematicsService* cinematicsService = nullptr;
    CinematicVisibility cinematicVisibility;
};

} // namespace Framework
