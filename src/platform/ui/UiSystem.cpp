/*
 * Turns the registered canvases into draw quads and into raycast hits. Both jobs sort the active
 * root canvases into order, then hand each one to Walk, which goes down its object tree and gives
 * a visitor the alpha, raycast blocking and clip rectangle gathered on the way. The draw pass also
 * runs layout groups during the walk; raycasts skip that and test the rectangles as the last
 * layout left them. The buffers order and stack are shared by all passes and refilled by each, so
 * a visitor must not start another walk or sort.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture2D.h"
#include "platform/render/UiDraw.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Engine {

UiSystem::UiSystem(World& w) : world(w), white(std::make_unique<Texture2D>(4, 4)) {
    white->SetName("UI White");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            white->SetPixel(x, y, {255, 255, 255, 255});
    white->Apply();
    stack.reserve(64);
    order.reserve(8);
    // Canvases take pointer events without the program having to ask for it.
    w.Module<EventSystem>();
}
UiSystem::~UiSystem() = default;

// Registering a canvas twice keeps one entry. The position in this list does not decide drawing
// order; SortCanvases does.
void UiSystem::Register(Canvas* canvas) {
    for (auto& c : canvases)
        if (c.Get() == canvas) return;
    canvases.emplace_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    // Entries whose canvas is already gone are swept out along with the requested one.
    std::erase_if(canvases, [canvas](const Ref<Canvas>& c) { return c.Get() == canvas || c == nullptr; });
}

void UiSystem::OnPhase(FramePhase phase) {
    if (phase == FramePhase::AfterLateUpdate) {
        UiDrawQueue& queue = world.Module<UiDrawQueue>();
        if (drawEnabled)
            BuildDrawList(queue);
        else
            UpdateLayout();
    } else if (phase == FramePhase::FrameDone) {
        if (UiDrawQueue* q = world.GetModule<UiDrawQueue>()) q->Clear();
    }
}

// Nested canvases are left out because Walk reaches their objects from the root canvas; listing
// them would draw them twice.
void UiSystem::SortCanvases() {
    order.clear();
    for (auto& ref : canvases) {
        Canvas* c = ref.Get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) order.push_back(c);
    }
    // World and camera canvases first, then by sorting order, then by enabling order.
    auto before = [](const Canvas* a, const Canvas* b) {
        int ta = a->usesCamera() ? 0 : 1, tb = b->usesCamera() ? 0 : 1;
        if (ta != tb) return ta < tb;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableOrder() < b->enableOrder();
    };
    // Insertion sort, in place. It swaps only when one canvas is strictly before the other, so
    // full ties keep their registration order. Sorting orders 5, 0, 5 become 0, 5, 5 with the two
    // fives unchanged in sequence.
    for (size_t i = 1; i < order.size(); ++i)
        for (size_t j = i; j > 0 && before(order[j], order[j - 1]); --j)
            std::swap(order[j], order[j - 1]);
}

// Gives the axis-aligned box around the four projected corners, so a rotated rectangle yields a
// larger one: a 100 by 100 square turned 45 degrees gives a box about 141 wide.
Rect UiSystem::ScreenRect(const RectTransform& rt, const Camera* camera) const {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    // The bounds start inside out, so the first corner replaces both.
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector3& p : c) {
        Vector2 s = RectTransformUtility::WorldToScreenPoint(camera, p);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {
// Rectangles that do not meet give zero size, not a negative one. Spans 0..10 and 20..25 give x0 =
// 20 and x1 = 10, so the width is clamped to 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
// Finds out once which kinds of component an object has, to spare the walk a dynamic_cast per
// component on every pass. The entry is rebuilt when the component count or the last component
// differs. It records presence only, not whether a component is enabled, so callers still check
// that.
const UiComponentCache& Cached(const RectTransform& rt) {
    UiComponentCache& c = rt.uiCache;
    const auto& list = rt.gameObject()->Components();
    const Component* last = list.empty() ? nullptr : list.back().get();
    if (c.count == list.size() && c.last == last) return c;
    c = UiComponentCache{};
    c.count = list.size();
    c.last = last;
    for (auto& comp : list) {
        Component* k = comp.get();
        if (auto* g = dynamic_cast<Graphic*>(k)) {
            if (c.graphic)
                c.moreGraphics = true;
            else
                c.graphic = g;
        }
        c.group = c.group || dynamic_cast<CanvasGroup*>(k);
        c.mask = c.mask || dynamic_cast<RectMask2D*>(k) || dynamic_cast<Mask*>(k);
        c.layout = c.layout || dynamic_cast<ILayoutController*>(k);
    }
    return c;
}

// Reads the enabled flags live, since the cached mask flag stays true while a mask is switched
// off.
bool HasMask(const GameObject& g) {
    for (auto& c : g.Components()) {
        if (auto* m = dynamic_cast<RectMask2D*>(c.get()); m && m->enabled()) return true;
        if (auto* m = dynamic_cast<Mask*>(c.get()); m && m->enabled()) return true;
    }
    return false;
}

// Calls f(Graphic&) for each graphic of the object.
template <class F> void ForGraphics(GameObject& go, const UiComponentCache& cache, F&& f) {
    if (!cache.graphic) return;
    // With a single graphic the cached pointer saves scanning the component list.
    if (!cache.moreGraphics) {
        f(*cache.graphic);
        return;
    }
    for (size_t i = 0; i < go.Components().size(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(go.Components()[i].get())) f(*g);
}
} // namespace

// Depth-first walk with an explicit stack. Each item carries the state inherited from its
// ancestors; the object's own groups change it before the visit, its own mask only afterwards, for
// the children.
template <class Visit> void UiSystem::Walk(Canvas& canvas, bool layout, Visit&& visit) {
    GameObject* root = canvas.gameObject();
    if (!root->activeInHierarchy()) return;
    const Camera* camera = canvas.eventCamera();
    GameObject* above = root->ParentObject();
    stack.clear();
    // A root canvas may itself sit below objects with canvas groups, so the walk starts from their
    // combined alpha and blocking.
    stack.push_back({root, above ? CanvasGroup::AlphaInHierarchy(above) : 1.0f,
                     above ? CanvasGroup::BlocksRaycastsInHierarchy(above) : true, false, false, Rect{}});
    while (!stack.empty()) {
        WalkItem item = stack.back();
        stack.pop_back();
        GameObject* go = item.object;
        RectTransform* rt = AsRect(go->transform);
        // Parents are popped before their children, so a parent rectangle is in step before a
        // child's is synced.
        if (rt) rt->Sync();
        const UiComponentCache* cache = rt ? &Cached(*rt) : nullptr;
        bool masked = false;
        // Without a RectTransform there is no cache, so the components are scanned; with one, the
        // scan runs only if a group is known to exist.
        for (size_t ci = 0; (!cache || cache->group) && ci < go->Components().size(); ++ci) {
            auto* g = dynamic_cast<CanvasGroup*>(go->Components()[ci].get());
            if (!g || !g->enabled()) continue;
            // Such a group replaces the inherited values instead of combining with them. Under a
            // parent alpha of 0.5, a group alpha of 0.5 gives 0.25 normally and 0.5 here.
            if (g->ignoreParentGroups) {
                item.alpha = g->alpha();
                item.blocks = g->blocksRaycasts;
            } else {
                item.alpha *= g->alpha();
                item.blocks = item.blocks && g->blocksRaycasts;
            }
        }
        masked = cache && cache->mask && HasMask(*go);
        // The flag is copied to the children, so controllers below the topmost one do not start a
        // rebuild of their own in this walk. This comes before the visit so that visitors see the
        // final rectangles.
        if (layout && !item.laidOut && cache && cache->layout && LayoutRebuilder::HasController(*go)) {
            LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
            item.laidOut = true;
        }
        visit(*go, rt, item);
        WalkItem child = item;
        if (masked) {
            Rect r = ScreenRect(*rt, camera);
            // Nested masks can only narrow the clip. The first mask has nothing to intersect with,
            // as the default rectangle is not a real clip.
            child.clip = item.clipped ? Intersect(item.clip, r) : r;
            child.clipped = true;
        }
        // The stack is last in, first out, so children are pushed in reverse: for A, B, C it is A
        // that pops first, and its whole subtree is visited before B.
        for (int i = go->transform->childCount() - 1; i >= 0; --i) {
            GameObject* c = go->transform->GetChild(i)->gameObject();
            // Skipping an inactive object drops its subtree too, which is why testing activeSelf
            // is enough below an active root.
            if (!c->activeSelf()) continue;
            child.object = c;
            stack.push_back(child);
        }
    }
}

void UiSystem::UpdateLayout() {
    SortCanvases();
    for (Canvas* c : order) {
        c->UpdateRootRect();
        Walk(*c, true, [](GameObject&, RectTransform*, const WalkItem&) {});
    }
}

void UiSystem::BuildDrawList(UiDrawQueue& queue) {
    stats = {};
    SortCanvases();
    for (Canvas* canvas : order) {
        canvas->UpdateRootRect();
        ++stats.canvases;
        const Camera* camera = canvas->eventCamera();
        bool worldSpace = camera != nullptr;
        float pixelScale = canvas->scaleFactor();
        int sorting = canvas->sortingOrder;
        Walk(*canvas, true, [&](GameObject& go, RectTransform* rt, const WalkItem& state) {
            if (!rt) return;
            ForGraphics(go, Cached(*rt), [&](Graphic& graphic) {
                Graphic* g = &graphic;
                if (!g->isActiveAndEnabled()) return;
                // Counts active graphics before the alpha and empty-mesh tests, so the figure
                // includes ones that add no quads.
                ++stats.graphics;
                Color col = g->color;
                float alpha = col.a * state.alpha;
                // 0.002 is about half a step of an 8-bit alpha. Leaving here also avoids building
                // the mesh of a faded-out graphic.
                if (alpha <= 0.002f) return;
                const std::vector<UiQuad>& quads = g->Mesh(rt->rect(), pixelScale);
                if (quads.empty()) return;
                const Texture2D* texture = g->mainTexture();
                if (!texture) texture = white.get();
                const Matrix4& m = rt->localToWorldMatrix();
                for (const UiQuad& q : quads) {
                    Vector3 corners[4];
                    for (int k = 0; k < 4; ++k)
                        corners[k] = Vector3(m * Vector4(q.pos[k], 0, 1));
                    // Drops quads wholly outside the clip; those partly inside are queued together
                    // with the clip. With a camera the corners are world positions and the clip is
                    // in screen space, so the two cannot be compared here.
                    if (state.clipped && !worldSpace) {
                        float x0 = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
                        float x1 = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
                        float y0 = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
                        float y1 = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
                        const Rect& c = state.clip;
                        if (x1 < c.x || x0 > c.x + c.width || y1 < c.y || y0 > c.y + c.height) continue;
                    }
                    Color32 out;
                    float qa = q.color.a / 255.0f;
                    // Quads with their own colour keep its RGB and take only the fade; others are
                    // multiplied by the graphic's colour. Quad alpha 128 with a combined alpha of
                    // 0.5 gives 64.5 after the rounding term, stored as 64.
                    if (q.ownColor) {
                        out = {q.color.r, q.color.g, q.color.b,
                               static_cast<std::uint8_t>(std::clamp(qa * alpha, 0.0f, 1.0f) * 255.0f + 0.5f)};
                    } else {
                        out = ToColor32(Color{col.r * q.color.r / 255.0f, col.g * q.color.g / 255.0f,
                                              col.b * q.color.b / 255.0f, qa * alpha});
                    }
                    queue.AddQuad(corners, q.uv, out, texture, worldSpace, sorting,
                                  state.clipped ? &state.clip : nullptr);
                    ++stats.quads;
                }
            });
        });
    }
}

// ---- raycasts ------------------------------------------------------------------------------
namespace {
struct Rank {
    int tier, order;
    float distance;
    int depth;
    // True when a lies in front of b.
    static bool Before(const RaycastResult& a, int ta, const RaycastResult& b, int tb) {
        if (ta != tb) return ta > tb;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        // Distance counts only between canvases that have a camera. A greater depth means drawn
        // later, hence in front.
        if (a.distance != b.distance && ta == 0) return a.distance < b.distance;
        return a.depth > b.depth;
    }
};
} // namespace

void UiSystem::RaycastAll(const Vector2& p, std::vector<RaycastResult>& results) {
    results.clear();
    SortCanvases();
    for (Canvas* canvas : order) {
        Camera* camera = canvas->eventCamera();
        int depth = 0;
        float canvasDistance = 0;
        // All hits on a camera canvas share one distance, measured to the point where the pointer
        // meets the canvas plane. A canvas without such a point is skipped.
        if (camera) {
            Vector3 wp;
            RectTransform* crt = canvas->rectTransform();
            if (!crt || !RectTransformUtility::ScreenPointToWorldPointInRectangle(*crt, p, camera, wp)) continue;
            canvasDistance = VectorMath::Distance(wp, camera->transform()->position());
        }
        Walk(*canvas, false, [&](GameObject& go, RectTransform* rt, const WalkItem& state) {
            if (!rt) return;
            ForGraphics(go, Cached(*rt), [&](Graphic& graphic) {
                Graphic* g = &graphic;
                if (!g->isActiveAndEnabled()) return;
                // Numbered before the filters below, so depth follows drawing order even past
                // graphics that ignore raycasts.
                int myDepth = depth++;
                if (!g->raycastTarget || !state.blocks) return;
                if (state.clipped && !state.clip.Contains(p)) return;
                Vector3 wp;
                if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, p, camera, wp)) return;
                // Testing in local space keeps the bounds exact for rotated or scaled rectangles;
                // points on the edge count as inside.
                Vector3 l = rt->InverseTransformPoint(wp);
                Rect r = rt->rect();
                if (l.x < r.x || l.x > r.x + r.width || l.y < r.y || l.y > r.y + r.height) return;
                if (!g->IsRaycastLocationValid({l.x, l.y})) return;
                RaycastResult hit;
                hit.gameObject = &go;
                hit.eventCamera = camera;
                hit.screenPosition = p;
                hit.worldPosition = wp;
                hit.distance = canvasDistance;
                hit.sortingOrder = canvas->sortingOrder;
                hit.depth = myDepth;
                results.push_back(hit);
            });
        });
    }
    // A hit without an event camera beats any hit with one, whatever their sorting orders.
    auto tier = [](const RaycastResult& r) { return r.eventCamera == nullptr ? 1 : 0; };
    for (size_t i = 1; i < results.size(); ++i)
        for (size_t j = i; j > 0 && Rank::Before(results[j], tier(results[j]), results[j - 1], tier(results[j - 1]));
             --j)
            std::swap(results[j], results[j - 1]);
}

bool UiSystem::Raycast(const Vector2& p, RaycastResult& result) {
    RaycastAll(p, hits);
    if (hits.empty()) {
        // Cleared on a miss so the caller does not keep an earlier hit.
        result.Clear();
        return false;
    }
    result = hits.front();
    return true;
}

} // namespace Engine
