// Sections: the arrow · the manager
#include "objectives/WaypointManager.h"

#include "platform/animation/Animation.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiTweenUtil.h"

#include <algorithm>
#include <cmath>

namespace Framework {
namespace {
constexpr float FADE_TIME = 0.5f;
constexpr float RAD_TO_DEG = 57.29578f;
// Holds the first manager to wake. OnDestroy clears it only for that same manager, so a rejected
// duplicate leaves it alone.
Engine::Ref<WaypointManager> instance;
} // namespace

// ---- the arrow -----------------------------------------------------------------------------
void WaypointTracker::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("mainImage", mainImage);
    f("simpleWaypointImage", simpleWaypointImage);
    f("objectiveWaypointImage", objectiveWaypointImage);
    f("canvasGroup", canvasGroup);
    f("screenWaypointOffset", screenWaypointOffset);
    f("lowerScreenOffset", lowerScreenOffset);
    f("animation", animation);
}

void WaypointTracker::Awake() {
    // An arrow without authored parts uses its own object's.
    if (!mainImage) mainImage = GetComponent<Engine::Image>();
    if (!canvasGroup) canvasGroup = GetComponent<Engine::CanvasGroup>();
}

// Puts a pooled arrow into a known state: new target and sprite, full alpha, marked visible. If
// the target is already on screen, the next TrackObject call fades the arrow out again.
void WaypointTracker::Setup(Engine::Transform* target, WaypointType waypointType) {
    trackedTransform = target;
    type = waypointType;
    if (Engine::Image* image = mainImage.Get())
        image->SetSprite(type == WaypointType::Simple ? simpleWaypointImage.Get() : objectiveWaypointImage.Get());
    // A fade still running from earlier use would go on changing the alpha that is set next.
    fade.Kill();
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1.0f);
    isVisible = true;
}

// The target is cleared first so that LateUpdate stops calling TrackObject, which could show the
// arrow again and kill the fade whose completion deactivates the object. An arrow that is already
// hidden is deactivated within this call.
void WaypointTracker::Disable() {
    trackedTransform = nullptr;
    Engine::Ref<WaypointTracker> self(this);
    ToggleVisibility(false, [self] {
        if (self) self->gameObject()->SetActive(false);
    });
}

// isVisible changes when a fade starts, not when it ends. TrackObject calls this each frame, and
// the first check keeps those repeats from restarting the fade; a repeat call still runs onDone at
// once.
void WaypointTracker::ToggleVisibility(bool value, Engine::Action onDone) {
    if (value == isVisible) {
        if (onDone) onDone();
        return;
    }
    if (value)
        if (Engine::Animation* a = animation.Get()) a->Play();
    fade.Kill();
    isVisible = value;
    Engine::CanvasGroup* group = canvasGroup.Get();
    // With no group there is nothing to fade, so onDone has to run here or Disable would never
    // deactivate the object.
    if (!group) {
        if (onDone) onDone();
        return;
    }
    fade = UiTweenUtil::FadeGroup(*group, value ? 1.0f : 0.0f, FADE_TIME).OnComplete([onDone] {
        if (onDone) onDone();
    });
}

void WaypointTracker::LateUpdate() {
    if (Engine::Transform* target = trackedTransform.Get()) TrackObject(*target);
}

void WaypointTracker::TrackObject(Engine::Transform& target) {
    Engine::World* w = world();
    Engine::Camera* camera = w ? Engine::Camera::Main(*w) : nullptr;
    auto* rect = dynamic_cast<Engine::RectTransform*>(transform());
    Engine::RectTransform* canvas = UiTweenUtil::EnclosingCanvasRect(*this);
    if (!camera || !rect || !canvas) return;
    Engine::Vector3 v = camera->WorldToViewportPoint(target.position());
    // Behind the camera the projection mirrors; mirrored back it points the right way.
    if (v.z < 0.0f) {
        v.x = 1.0f - v.x;
        v.y = 1.0f - v.y;
    }
    // The z test is needed because a mirrored point from behind the camera can also land between 0
    // and 1.
    bool onScreen = v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
    if (onScreen) {
        ToggleVisibility(false);
        return;
    }
    ToggleVisibility(true);
    Engine::Rect area = canvas->rect();
    float m = screenWaypointOffset, b = lowerScreenOffset;
    // On a canvas 1000 wide with an offset of 25, v.x = 1.4 gives 1400, which is clamped to 975.
    // The inner max keeps the upper bound from falling below the lower one on a tiny canvas, which
    // std::clamp requires.
    float x = std::clamp(v.x * area.width, m, std::max(m, area.width - m));
    float y = std::clamp(v.y * area.height, m + b, std::max(m + b, area.height - m));
    // Moves the origin from the canvas corner to its centre, so the angle below is measured from
    // the middle of the screen: x = 975 of 1000 becomes 475.
    Engine::Vector2 point(x - area.width * 0.5f, y - area.height * 0.5f);
    rect->SetAnchoredPosition(point);
    // atan2 returns 0 for a point to the right, while the sprite is taken to point up when
    // unrotated. A point straight above gives 90 - 90 = 0, and one to the right gives -90.
    float angle = std::atan2(point.y, point.x) * RAD_TO_DEG - 90.0f;
    rect->SetLocalEulerAngles(Engine::Vector3(0.0f, 0.0f, angle));
}

// ---- the manager ---------------------------------------------------------------------------
WaypointManager* WaypointManager::Instance() { return instance.Get(); }

void WaypointManager::Construct(Infrastructure::Services::ICinematicsService* service) { cinematicsService = service; }

void WaypointManager::Fields(Engine::FieldVisitor& f) {
    GameObjectPool::Fields(f);
    f("canvasGroup", canvasGroup);
}

void WaypointManager::Awake() {
    GameObjectPool::Awake();
    // A second manager removes only its own component and returns before Install, so requests keep
    // going to the first.
    if (instance && instance.Get() != this) {
        Engine::Log::Error("WaypointManager already exists, deleting this component", gameObject());
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
    WaypointRequests::Install(this);
}

// A waypoint can be added before Start runs, so arrows already assigned to an entry are left
// active.
void WaypointManager::Start() {
    // Arrows placed in content start hidden; Take activates them.
    for (WaypointTracker* t : GetComponentsInChildren<WaypointTracker>(true))
        if (std::none_of(trackedWaypoints.begin(), trackedWaypoints.end(),
                         [t](const TrackedWaypoint& w) { return w.assignedTracker.Get() == t; }))
            t->gameObject()->SetActive(false);
}

void WaypointManager::OnEnable() {
    Engine::Ref<WaypointManager> self(this);
    cinematicVisibility.Subscribe(
        cinematicsService,
        [self] {
            if (self) self->Hide();
        },
        [self] {
            if (self) self->Show();
        });
}

void WaypointManager::OnDisable() { cinematicVisibility.Unsubscribe(); }

void WaypointManager::OnDestroy() {
    if (instance.Get() != this) return;
    instance = nullptr;
    WaypointRequests::Install(nullptr);
}

// Either a matching tag or a matching target counts. The check on t keeps a null argument from
// matching entries whose own target is gone.
bool WaypointManager::WaypointExists(const std::string& tag, const Engine::Transform* t) const {
    return std::any_of(trackedWaypoints.begin(), trackedWaypoints.end(), [&](const TrackedWaypoint& w) {
        return w.waypointTag == tag || (t && w.waypointTransform.Get() == t);
    });
}

// Tag and target are both unique in the list. A second tag for a target already tracked is
// ignored, so removing that second tag later finds nothing.
void WaypointManager::AddWaypoint(const std::string& tag, Engine::Transform* t, WaypointType type) {
    if (!t || WaypointExists(tag, t)) return;
    WaypointTracker* tracker = Take<WaypointTracker>();
    if (!tracker) return;
    trackedWaypoints.push_back(TrackedWaypoint{tag, t, tracker});
    tracker->Setup(t, type);
}

// The entry goes at once while its arrow may still be fading, so the same tag can be added again
// without waiting.
void WaypointManager::RemoveWaypoint(const std::string& tag) {
    auto it = std::find_if(trackedWaypoints.begin(), trackedWaypoints.end(),
                           [&](const TrackedWaypoint& w) { return w.waypointTag == tag; });
    if (it == trackedWaypoints.end()) return;
    if (WaypointTracker* tracker = it->assignedTracker.Get()) tracker->Disable();
    trackedWaypoints.erase(it);
}

void WaypointManager::Show() {
    if (canvasGroup) canvasGroup->SetAlpha(1.0f);
}

// Only the shared alpha changes; the entries stay, and the arrows go on tracking while hidden.
void WaypointManager::Hide() {
    if (canvasGroup) canvasGroup->SetAlpha(0.0f);
}

} // namespace Framework
