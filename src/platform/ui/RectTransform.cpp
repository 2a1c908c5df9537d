/*
 * Places UI rectangles relative to their parent's rectangle: anchors, pivot, size and anchored
 * position produce the local x/y of the transform. Sync reconciles that pair in both directions,
 * since the local position can also be moved directly. Setters run Sync, edit the layout values,
 * then call Changed, which carries the result down through child rectangles. The utility functions
 * at the end turn screen points into rays and intersect them with a rectangle's plane for hit
 * tests.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace Engine {

RectTransform::RectTransform() = default;

GameObject* CreateUiChild(Transform* parent, std::string name) {
    return parent->AdoptChild(GameObject::CreateDetachedWith(std::move(name), std::make_unique<RectTransform>()));
}

// ---- layout values -------------------------------------------------------------------------
const RectTransform* RectTransform::ParentRect() const {
    const Transform* p = parent();
    if (!p) {
        parentLife.reset();
        parentRect = nullptr;
    } else if (parentLife != p->Life()) {
        // AsRect is repeated only when the parent's Life() differs from the remembered one; a null
        // result for a plain Transform parent is cached too.
        parentLife = p->Life();
        parentRect = AsRect(p);
    }
    return parentRect;
}

Vector2 RectTransform::ParentSize() const {
    const RectTransform* p = ParentRect();
    return p ? p->rect().size() : Vector2{0, 0};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = ParentRect();
    if (!p) return {0, 0};
    Rect pr = p->rect();
    // The pivot picks a point between the anchors: with anchors 0 and 1, pivot 0.25 and a parent
    // spanning -100 to 100, the reference is -100 + 0.25 * 200 = -50.
    Vector2 fraction = aMin + (aMax - aMin) * piv;
    return pr.min() + fraction * pr.size();
}

// Local space has its origin at the pivot. Size adds to the anchor span: a 200 wide parent,
// anchors 0 and 1 and size -20 give width 180, with x = -90 at pivot 0.5.
Rect RectTransform::rect() const {
    Vector2 s = size + (aMax - aMin) * ParentSize();
    return {-piv.x * s.x, -piv.y * s.y, s.x, s.y};
}

void RectTransform::Sync() {
    Vector3 lp = localPosition();
    Vector2 ref = AnchorReference();
    // lastLocal is what the previous Sync settled on, so a difference means the position was set
    // from elsewhere and anchored must follow it. Otherwise anchored wins, and a resized parent
    // moves the local position.
    if (lp.x != lastLocal.x || lp.y != lastLocal.y) anchored = Vector2{lp.x, lp.y} - ref; // moved directly
    Vector2 want = ref + anchored;
    if (want.x != lp.x || want.y != lp.y) SetLocalPosition({want.x, want.y, lp.z});
    lastLocal = want;
}

// Descent stops at a child without a RectTransform; rectangles below it use a zero reference and
// don't depend on sizes above.
void RectTransform::SyncChildren() {
    for (int i = 0; i < childCount(); ++i)
        if (RectTransform* c = AsRect(GetChild(i))) {
            c->Sync();
            c->SyncChildren();
        }
}

// Ancestors go first, so the local positions up the chain of rectangles are current before a world
// matrix is read.
void RectTransform::EnsureSynced() {
    if (const RectTransform* p = ParentRect()) const_cast<RectTransform*>(p)->EnsureSynced();
    Sync();
}

void RectTransform::Changed() {
    Sync();
    SyncChildren();
}

Vector2 RectTransform::anchoredPosition() const {
    const_cast<RectTransform*>(this)->Sync();
    return anchored;
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - size * piv; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + size * (Vector2{1, 1} - piv); }

// The first Sync captures a direct move against the old anchors; after the edit, the reference it
// was measured from would be gone.
void RectTransform::SetAnchorMin(const Vector2& v) {
    Sync();
    aMin = v;
    Changed();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    Sync();
    aMax = v;
    Changed();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    Sync();
    aMin = min;
    aMax = max;
    Changed();
}
void RectTransform::SetPivot(const Vector2& v) {
    Sync();
    piv = v;
    Changed();
}
void RectTransform::SetAnchoredPosition(const Vector2& v) {
    // Without this, a pending direct move would make the Sync inside Changed overwrite the new
    // value.
    Sync();
    anchored = v;
    Changed();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    Sync();
    size = v;
    Changed();
}

void RectTransform::SetOffsetMin(const Vector2& v) {
    Sync();
    Vector2 offset = v - (anchored - size * piv);
    size -= offset;
    // Keeps the opposite corner fixed. With pivot 0.5, size 100 and anchored 0, a new minimum of
    // -30 gives offset 20, size 80 and anchored 10, so the maximum stays at 50.
    anchored += offset * (Vector2{1, 1} - piv);
    Changed();
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    Sync();
    Vector2 offset = v - (anchored + size * (Vector2{1, 1} - piv));
    size += offset;
    anchored += offset * piv;
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    Sync();
    int i = static_cast<int>(axis);
    // Inverse of rect(): for 150 under a 200 wide parent with anchors 0 and 1, size becomes -50.
    size[i] = value - ParentSize()[i] * (aMax[i] - aMin[i]);
    Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float value) {
    Sync();
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.0f : 0.0f;
    aMin[axis] = a;
    aMax[axis] = a;
    size[axis] = value;
    // Top and right insets run in the negative direction: inset 10, value 40 and pivot 0.5 give
    // -30, covering -50 to -10 from that edge.
    anchored[axis] = end ? -inset - value * (1 - piv[axis]) : inset + value * piv[axis];
    Changed();
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
    Rect r = rect();
    c[0] = {r.x, r.y, 0};
    c[1] = {r.x, r.y + r.height, 0};
    c[2] = {r.x + r.width, r.y + r.height, 0};
    c[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    const_cast<RectTransform*>(this)->EnsureSynced();
    GetLocalCorners(c);
    const Matrix4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        c[i] = Vector3(m * Vector4(c[i], 1));
}

void RectTransform::Fields(FieldVisitor& f) {
    Transform::Fields(f);
    Vector2 a = anchoredPosition();
    f("anchorMin", aMin);
    f("anchorMax", aMax);
    f("pivot", piv);
    f("anchoredPosition", a);
    f("sizeDelta", size);
    if (f.IsLoading()) {
        // The anchored position is the truth after a load; the local x/y follow from it.
        anchored = a;
        Vector3 lp = localPosition();
        // Marks the loaded local position as already seen; otherwise Sync would take it for a
        // direct move and replace the loaded anchored position.
        lastLocal = {lp.x, lp.y};
        Changed();
    }
}

// ---- RectTransformUtility ------------------------------------------------------------------
namespace RectTransformUtility {

// With no camera, screen coordinates serve as world x/y and the ray runs along +z.
Ray ScreenPointToRay(const Camera* camera, const Vector2& p) {
    if (camera) return camera->ScreenPointToRay({p.x, p.y, 0});
    Ray r;
    r.origin = {p.x, p.y, -100.0f};
    r.direction = {0, 0, 1};
    return r;
}

Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& w) {
    if (!camera) return {w.x, w.y};
    Vector3 s = camera->WorldToScreenPoint(w);
    return {s.x, s.y};
}

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector3& worldPoint) {
    const_cast<RectTransform&>(rect).EnsureSynced();
    Ray ray = ScreenPointToRay(camera, screenPoint);
    Vector3 normal = rect.rotation() * Vector3{0, 0, -1};
    Vector3 origin = rect.position();
    float denom = glm::dot(normal, ray.direction);
    if (std::fabs(denom) < 1e-6f) return false;
    float t = glm::dot(origin - ray.origin, normal) / denom;
    // Without a camera the ray's start depth is arbitrary, so a rectangle at z -150 is still hit,
    // with t = -50.
    if (t < 0 && camera) return false; // behind the camera
    worldPoint = ray.GetPoint(t);
    return true;
}

// The result is relative to the pivot, like rect(); on false, localPoint is left untouched.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera,
                                        Vector2& localPoint) {
    Vector3 w;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, w)) return false;
    Vector3 l = rect.InverseTransformPoint(w);
    localPoint = {l.x, l.y};
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint, const Camera* camera) {
    Vector2 l;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, l)) return false;
    Rect r = rect.rect();
    // Edges count as inside, so a point on a shared border hits both neighbours; a negative width
    // or height contains nothing.
    return l.x >= r.x && l.x <= r.x + r.width && l.y >= r.y && l.y <= r.y + r.height;
}

} // namespace RectTransformUtility
} // namespace Engine
