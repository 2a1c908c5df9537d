/*
 * Every frame tests whether the line from the camera to the player's chest crosses the renderer's
 * bounds, moves the fade towards the matching target and writes it to the renderer when it has
 * changed. Without a player or a camera the target is zero, so a thinned crown fills in again.
 */
#include "gameplay/CanopyFade.h"

#include "cameras/CameraBehaviour.h"
#include "gameplay/PlayerBehaviour.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace Framework {
namespace {
// Where the camera looks at the player: about the chest, so legs behind a trunk do not count.
constexpr float PLAYER_SIGHT_HEIGHT = 1.0f;
} // namespace

bool CanopyFade::SegmentHitsBounds(const Engine::Vector3& a, const Engine::Vector3& b, const Engine::Bounds& box) {
    // Slab test along the segment's parameter 0..1.
    const Engine::Vector3 d = b - a, lo = box.min(), hi = box.max();
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to this slab would divide by almost zero; it misses if it starts
        // outside the slab, otherwise this axis sets no limit.
        if (std::fabs(d[axis]) < 1e-6f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        // The shares of the segment at which it crosses the two planes: from 0 to 10 against a box
        // from 4 to 6 they are 0.4 and 0.6.
        float t0 = (lo[axis] - a[axis]) / d[axis], t1 = (hi[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

void CanopyFade::Update() {
    if (!renderer) renderer = GetComponentInChildren<Engine::Renderer>();
    Engine::Renderer* r = renderer.Get();
    if (!r) return;
    PlayerBehaviour* player = PlayerBehaviour::Instance();
    CameraBehaviour* rig = CameraBehaviour::Instance();
    Engine::Camera* camera = rig ? rig->Camera() : nullptr;
    bool hides = false;
    if (player && camera) {
        Engine::Vector3 eye = camera->transform()->position();
        Engine::Vector3 chest = player->transform()->position() + Engine::Vector3(0, PLAYER_SIGHT_HEIGHT, 0);
        hides = SegmentHitsBounds(eye, chest, r->bounds());
    }
    // With the default values a full change takes 0.7 / 4 = 0.175 s.
    fade = Engine::Mathf::MoveTowards(fade, hides ? maxFade : 0.0f, fadeSpeed * world()->time.deltaTime);
    // The exact comparison works because MoveTowards stops on its target. The initial -1 forces a
    // first write, which also delivers fromHeight.
    if (fade == written) return;
    static const int fadeId = Engine::Shader::PropertyToID("_Fade");
    static const int heightId = Engine::Shader::PropertyToID("_FadeHeight");
    r->SetPropertyBlockFloat(fadeId, fade);
    r->SetPropertyBlockFloat(heightId, fromHeight);
    written = fade;
}

void CanopyFade::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("maxFade", maxFade);
    f("fromHeight", fromHeight);
    f("fadeSpeed", fadeSpeed);
    f("renderer", renderer);
}

} // namespace Framework
