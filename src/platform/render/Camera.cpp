/*
 * Converts points between world space, the camera's viewport (0 to 1 across its rectangle) and
 * screen pixels, and turns viewport or screen points into world rays. The matrices are computed
 * anew on each call from the transform, the lens fields and the screen size, with 540 by 960
 * assumed when there is no world. While enabled, the camera is registered with the render module,
 * which Main asks for the main camera.
 */
#include "platform/render/Camera.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderModule.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

Camera* Camera::Main(World& world) {
    // The render module lists the enabled cameras: no walk of the world's objects.
    const RenderModule* m = world.GetModule<RenderModule>();
    return m ? m->mainCamera() : nullptr;
}

int Camera::pixelWidth() const {
    World* w = world();
    return static_cast<int>((w ? w->screen.width : 540) * viewport.width);
}
int Camera::pixelHeight() const {
    World* w = world();
    return static_cast<int>((w ? w->screen.height : 960) * viewport.height);
}
float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Matrix4 Camera::projectionMatrix() const {
    if (orthographic) {
        // orthographicSize is half the visible height: size 5 on a full 540 by 960 screen gives hh
        // = 5 and hw = 5 * 0.5625 = 2.8125.
        float hh = orthographicSize, hw = orthographicSize * aspect();
        return glm::ortho(-hw, hw, -hh, hh, nearClipPlane, farClipPlane);
    }
    return glm::perspective(fieldOfView * Mathf::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Inverse of the camera's rotation and position (scale ignored), then flip Z so the camera
    // looks down -Z as the projection expects.
    const Transform* t = transform();
    Matrix4 rot = glm::mat4_cast(glm::inverse(t->rotation()));
    Matrix4 view = rot * glm::translate(Matrix4(1), -t->position());
    // A point 10 units ahead has z = 10 in `view` and -10 after the flip, so WorldToViewportPoint
    // negates z to return a positive depth.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) * view;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    Vector4 viewPos = worldToCameraMatrix() * Vector4(p, 1);
    Vector4 clip = projectionMatrix() * viewPos;
    // In perspective, w is the depth along the view axis: zero in the camera's own plane, hence
    // the substitute, and negative behind it, where x and y come out mirrored.
    float w = clip.w != 0 ? clip.w : 1e-6f;
    Vector3 ndc = Vector3(clip) / w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -viewPos.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    Vector3 v = WorldToViewportPoint(p);
    World* w = world();
    float sw = w ? static_cast<float>(w->screen.width) : 540.0f;
    float sh = w ? static_cast<float>(w->screen.height) : 960.0f;
    return {(viewport.x + v.x * viewport.width) * sw, (viewport.y + v.y * viewport.height) * sh, v.z};
}

// Reverses WorldToScreenPoint: on a 540 wide screen with viewport x and width 0.5, pixel 405 gives
// (0.75 - 0.5) / 0.5 = 0.5. Screen and viewport sizes must not be zero.
Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    World* w = world();
    float sw = w ? static_cast<float>(w->screen.width) : 540.0f;
    float sh = w ? static_cast<float>(w->screen.height) : 960.0f;
    return {(s.x / sw - viewport.x) / viewport.width, (s.y / sh - viewport.y) / viewport.height, s.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    Ray r = ViewportPointToRay(v);
    // An orthographic ray starts on the near plane, while z counts from the camera.
    if (orthographic) return r.origin + r.direction * (v.z - nearClipPlane);
    // z is a distance along the view axis, not along the ray.
    float cosine = glm::dot(r.direction, transform()->forward());
    // The direction has unit length, so the dot product is a cosine: 60 degrees off the axis it is
    // 0.5, and z = 10 needs 20 units along the ray.
    return r.origin + r.direction * (cosine > 1e-6f ? v.z / cosine : v.z);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    Vector2 ndc(v.x * 2.0f - 1.0f, v.y * 2.0f - 1.0f);
    // Depth -1 is the near plane and 1 the far one, glm's range unless it is built with
    // GLM_FORCE_DEPTH_ZERO_TO_ONE.
    Vector4 nearP = inv * Vector4(ndc, -1.0f, 1.0f);
    Vector4 farP = inv * Vector4(ndc, 1.0f, 1.0f);
    Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
    Ray r;
    r.direction = VectorMath::Normalized(b - a);
    // Rays start at the camera for perspective projections, on the near plane for orthographic.
    r.origin = orthographic ? a : transform()->position();
    return r;
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::OnEnable() {
    if (World* w = world()) w->Module<RenderModule>().Add(this);
}

void Camera::OnDisable() {
    if (World* w = world())
        if (auto* m = w->GetModule<RenderModule>()) m->Remove(this);
}

void Camera::Fields(FieldVisitor& f) {
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("orthographic", orthographic);
    f("orthographicSize", orthographicSize);
    f("backgroundColor", backgroundColor);
    f("clearFlags", clearFlags);
    f("depth", depth);
    f("cullingMask", cullingMask);
    // The rectangle is visited through a Vector4 and copied back, so a visitor that changes the
    // values also changes `viewport`.
    Vector4 vp{viewport.x, viewport.y, viewport.width, viewport.height};
    f("viewport", vp);
    viewport = {vp.x, vp.y, vp.z, vp.w};
}

} // namespace Engine
