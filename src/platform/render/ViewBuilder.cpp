// RenderModule::BuildView: from the scene to one camera's RenderView.
//
// Sections: frustum · lighting · opaque meshes and shadows · sprites and particles
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Engine {

// The camera, matrices, viewport and lighting are left as they are, since BuildView overwrites
// them right after this call.
void RenderView::Reset() {
    instances.clear();
    batches.clear();
    shadows.clear();
    billboardVertices.clear();
    billboardBatches.clear();
    drawWorldUi = false;
    spriteCount = particleCount = 0;
}

// ---- frustum --------------------------------------------------------------------------------
namespace {
// The view volume as six planes whose normals point inwards. They are not normalised, which is
// enough because Intersects only looks at the sign of the result.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4& vp) {
        // glm matrices are indexed column first, so a row has to be gathered from the four
        // columns.
        auto row = [&](int i) { return Vector4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
        // A clip-space point is inside when -w <= x <= w. The left half, x + w >= 0, is row 3 plus
        // row 0, and the right half is row 3 minus row 0; y and z follow in the same way.
        planes[0] = row(3) + row(0);
        planes[1] = row(3) - row(0);
        planes[2] = row(3) + row(1);
        planes[3] = row(3) - row(1);
        planes[4] = row(3) + row(2);
        planes[5] = row(3) - row(2);
    }
    bool Intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            Vector3 n(p);
            // r is how far the box reaches along the plane's normal. For the plane x >= 0, a box
            // centred at x = -3 with extent 2 gives -3 + 2 = -1 and is outside; with extent 4 it
            // gives 1 and is kept. A box beyond a corner of the volume can still pass, so the test
            // errs towards drawing.
            float r = std::fabs(n.x) * b.extents.x + std::fabs(n.y) * b.extents.y + std::fabs(n.z) * b.extents.z;
            if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
        }
        return true;
    }
};

// Clamped first, because tints may go above 1 and would not fit a byte.
Color32 ToBytes(const Color& c) { return ToColor32(glm::clamp(c, Vector4(0), Vector4(1))); }

// Layer 3 tests the bit of value 8, so a mask of 9 shows layers 0 and 3. The range test comes
// before the shift, as shifting an int by a negative count or by 32 is undefined; layers out of
// range are invisible.
bool LayerVisible(int mask, const GameObject* go) {
    int layer = go->layer;
    return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
}
} // namespace

// ---- view -----------------------------------------------------------------------------------
void RenderModule::BuildView(const Camera& camera, RenderView& view) {
    view.Reset();
    view.camera = &camera;
    view.view = camera.worldToCameraMatrix();
    view.projection = camera.projectionMatrix();
    // Has to be set before the renderer loop: the frustum here and the one in AddShadow are both
    // built from it.
    view.viewProjection = view.projection * view.view;
    const Transform* ct = camera.transform();
    view.cameraPosition = ct->position();
    view.cameraRight = ct->right();
    view.cameraUp = ct->up();
    const float sw = static_cast<float>(world.screen.width), sh = static_cast<float>(world.screen.height);
    // The viewport is a fraction of the screen: x 0.5 and width 0.5 on a screen 1280 pixels wide
    // give 640 and 640.
    view.pixelX = static_cast<int>(std::lround(camera.viewport.x * sw));
    view.pixelY = static_cast<int>(std::lround(camera.viewport.y * sh));
    view.pixelWidth = static_cast<int>(std::lround(camera.viewport.width * sw));
    view.pixelHeight = static_cast<int>(std::lround(camera.viewport.height * sh));
    view.clearFlags = camera.clearFlags;
    view.backgroundColor = camera.backgroundColor;

    // ---- lighting
    ViewLighting& light = view.lighting;
    if (!lightList.empty()) {
        // Only the first light in the list lights the view, with its intensity folded into the
        // colour.
        const Light* l = lightList.front();
        light.lightDirection = VectorMath::Normalized(l->direction());
        light.lightColor = l->color * l->intensity;
    } else {
        // From the upper left, a little behind the default view.
        light.lightDirection = VectorMath::Normalized(Vector3(0.55f, -0.7f, 0.45f));
        light.lightColor = Color(1.0f, 0.93f, 0.8f, 1.0f);
    }
    // The multiplication by the intensity above also scaled alpha, so it is set back to 1.
    light.lightColor.a = 1.0f;
    light.environment = environment();
    // The quality setting can only take fog away; a scene without fog stays without it.
    light.environment.fog = light.environment.fog && currentQuality.fog;
    const RenderEnvironment& env = light.environment;

    // ---- opaque meshes and shadows
    const Frustum frustum(view.viewProjection);
    const int mask = camera.cullingMask;
    const bool shadows = currentQuality.shadows;
    // Both lists are members of the module, filled anew for each view. Sprites enter
    // transparentItems in this loop, particle systems in CollectTransparent, which then sorts the
    // two together.
    opaqueItems.clear();
    transparentItems.clear();
    const Vector3 forward = ct->forward();
    for (Renderer* r : rendererList) {
        const GameObject* go = r->gameObject();
        if (!LayerVisible(mask, go)) continue;
        if (r->kind() == RendererKind::Sprite) {
            auto* s = static_cast<SpriteRenderer*>(r);
            // A sprite that is nearly transparent is dropped before AddShadow, so it casts no
            // shadow either.
            if (!s->sprite || s->color.a <= 0.001f) continue;
            Bounds b = s->bounds();
            if (shadows && r->castShadows) AddShadow(b, env, view);
            if (!frustum.Intersects(b)) continue;
            // The distance is measured along the camera's forward axis, not as a straight line.
            // The last value is the item's place in the list, which later settles ties.
            transparentItems.push_back({r->sortingOrder, glm::dot(b.center - view.cameraPosition, forward), s, false,
                                        static_cast<std::uint32_t>(transparentItems.size())});
            continue;
        }
        const Mesh* mesh = r->DrawnMesh();
        if (!mesh || mesh->triangles.empty()) continue;
        Bounds b = TransformBounds(mesh->bounds, r->transform()->localToWorldMatrix());
        // Comes before the caster's own frustum test, as AddShadow tests the disc by itself.
        if (shadows && r->castShadows) AddShadow(b, env, view);
        if (!frustum.Intersects(b)) continue;
        const Material* mat = r->sharedMaterial();
        if (!mat) mat = defaultMaterial.get();
        const MaterialPropertyBlock* block = r->PropertyBlock();
        const Texture2D* texture = block ? block->FirstTexture() : nullptr;
        if (!mat->lod.Active()) {
            opaqueItems.push_back({mat->shaderId(), mat, mesh, texture, r, 0.0f});
            continue;
        }
        // Level of detail: near, far, or both across the fade band.
        const MaterialLod& lod = mat->lod;
        const float d = glm::distance(b.center, view.cameraPosition);
        // With distance 20 and fadeWidth 10, an object 25 away gets 0.5 and is listed at both
        // levels; at 20 or nearer only the near level is listed, at 30 or farther only the far
        // one. A fadeWidth of zero switches at the distance without a band.
        const float fade = lod.fadeWidth > 0.0f ? Mathf::Clamp01((d - lod.distance) / lod.fadeWidth)
                                                : (d >= lod.distance ? 1.0f : 0.0f);
        if (fade < 1.0f) opaqueItems.push_back({mat->shaderId(), mat, mesh, texture, r, fade});
        if (fade > 0.0f) {
            const Material* far = lod.material.Get();
            opaqueItems.push_back({far->shaderId(), far, lod.mesh.Get(), texture, r, fade});
        }
    }
    // Sorting only has to bring items with the same shader, material, mesh and texture next to
    // each other, so comparing addresses will do. The order of renderers inside such a group is
    // not fixed.
    std::sort(opaqueItems.begin(), opaqueItems.end(), [](const OpaqueItem& a, const OpaqueItem& b) {
        return std::tie(a.shaderId, a.material, a.mesh, a.texture) < std::tie(b.shaderId, b.material, b.mesh, b.texture);
    });

    const ShaderLibrary& shaders = ShaderLibrary::Instance();
    const int colorId = Shader::ColorId(), flashId = Shader::FlashId(), flashColorId = Shader::FlashColorId();
    const int lodFadeId = Shader::LodFadeId();
    for (const OpaqueItem& item : opaqueItems) {
        // Items A, A, B become one batch with firstInstance 0 and instanceCount 2, and one with
        // firstInstance 2 and instanceCount 1.
        if (view.batches.empty() || view.batches.back().shaderId != item.shaderId ||
            view.batches.back().material != item.material || view.batches.back().mesh != item.mesh ||
            view.batches.back().texture != item.texture) {
            MeshBatch b;
            b.shaderId = item.shaderId;
            b.material = item.material;
            b.mesh = item.mesh;
            b.texture = item.texture;
            // The batch carries the block of its first renderer, and the backend looks up the
            // batch's textures there.
            b.block = item.renderer->PropertyBlock();
            b.firstInstance = static_cast<std::uint32_t>(view.instances.size());
            view.batches.push_back(b);
        }
        // Each count goes with one push to view.instances at the end of the loop, which keeps
        // every batch a gapless range of instances.
        view.batches.back().instanceCount++;

        const Renderer* r = item.renderer;
        const MaterialPropertyBlock* block = r->PropertyBlock();
        const MaterialPropertyBlock& mp = item.material->properties;
        // The renderer's own block wins over the material, and the fallback holds when neither has
        // the property. This relies on TryGetVector leaving v alone when it finds nothing.
        auto vec = [&](int id, const Vector4& fallback) {
            Vector4 v = fallback;
            if (!(block && block->TryGetVector(id, v))) mp.TryGetVector(id, v);
            return v;
        };
        auto scalar = [&](int id) {
            float v = 0;
            if (!(block && block->TryGetScalar(id, v))) mp.TryGetScalar(id, v);
            return v;
        };
        MeshInstance inst;
        inst.model = r->transform()->localToWorldMatrix();
        inst.color = vec(colorId, Colors::White) * r->color;
        inst.flashColor = vec(flashColorId, Colors::White);
        inst.params0.x = scalar(flashId);
        const std::vector<int>& custom = shaders.InstanceFloatIds(item.shaderId);
        for (size_t i = 0; i < custom.size(); ++i) {
            // The fade comes from the item and not from a property, because it depends on this
            // view's camera distance.
            float v = custom[i] == lodFadeId ? item.lodFade : scalar(custom[i]);
            // params0.x already holds the flash, so custom floats 0 to 2 go to params0 y, z and w,
            // and 3 to 6 to params1 x to w. Index 4, for example, lands in params1.y. There is
            // room for seven.
            if (i < 3)
                inst.params0[static_cast<int>(i) + 1] = v;
            else
                inst.params1[static_cast<int>(i) - 3] = v;
        }
        view.instances.push_back(inst);
    }

    CollectTransparent(camera, view);
}

// Adds a flat disc on the ground below a caster. There is none when the caster's underside is at
// the fade height or above, or when its top lies more than 0.05 below the ground.
void RenderModule::AddShadow(const Bounds& caster, const RenderEnvironment& env, RenderView& view) const {
    float height = caster.min().y - env.groundHeight;
    if (height >= env.shadowFadeHeight || caster.max().y < env.groundHeight - 0.05f) return;
    float radius = std::max(0.05f, std::max(caster.extents.x, caster.extents.z) * env.shadowSize);
    ShadowInstance s;
    // Lifted 0.02 off the ground so that the disc and the ground don't share one depth.
    s.centerRadius = Vector4(caster.center.x, env.groundHeight + 0.02f, caster.center.z, radius);
    // With strength 0.6 and a fade height of 4, a caster 1 above the ground gets 0.6 * 0.75 =
    // 0.45. A caster partly sunk into the ground counts as height 0 and gets full strength.
    s.params.x = env.shadowStrength * (1.0f - Mathf::Clamp01(std::max(0.0f, height) / env.shadowFadeHeight));
    // Culled by the disc itself: a caster just off screen can still have its shadow on it.
    Frustum frustum(view.viewProjection);
    if (!frustum.Intersects(Bounds{Vector3(s.centerRadius), Vector3(radius, 0.05f, radius)})) return;
    view.shadows.push_back(s);
}

// ---- sprites and particles ------------------------------------------------------------------
void RenderModule::CollectTransparent(const Camera& camera, RenderView& view) {
    const int mask = camera.cullingMask;
    const Vector3 forward = camera.transform()->forward();
    for (ParticleSystem* p : particleList) {
        if (p->particleCount() == 0 || !LayerVisible(mask, p->gameObject())) continue;
        // A particle system is sorted as a whole by its object's position; its particles keep the
        // order of the Particles list.
        transparentItems.push_back({p->sortingOrder, glm::dot(p->transform()->position() - view.cameraPosition, forward),
                                    p, true, static_cast<std::uint32_t>(transparentItems.size())});
    }
    // std::sort with a tie-break rather than stable_sort, which allocates a buffer per call.
    std::sort(transparentItems.begin(), transparentItems.end(), [](const TransparentItem& a, const TransparentItem& b) {
        // Lower orders are drawn first, and within one order the farther item comes first, since
        // blending needs what lies behind to be there already. The index makes the result the same
        // for equal distances.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.index < b.index;
    });

    auto batchFor = [&](const Texture2D* texture, bool dot) -> BillboardBatch& {
        // Only the last batch may be extended. Joining an earlier one would break the
        // back-to-front order.
        if (view.billboardBatches.empty() || view.billboardBatches.back().texture != texture ||
            view.billboardBatches.back().particleDot != dot) {
            BillboardBatch b;
            b.texture = texture;
            b.particleDot = dot;
            b.firstVertex = static_cast<std::uint32_t>(view.billboardVertices.size());
            view.billboardBatches.push_back(b);
        }
        // The reference holds until the next call, which may add a batch and move the others;
        // callers finish with it before that.
        return view.billboardBatches.back();
    };
    auto quad = [&](const Vector3 c[4], const Vector2 uv[4], Color32 color) {
        static const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i : order) view.billboardVertices.push_back(UiVertex{c[i], uv[i], color});
    };

    for (const TransparentItem& item : transparentItems) {
        if (!item.particles) {
            auto* s = static_cast<const SpriteRenderer*>(item.source);
            const Sprite* sprite = s->sprite.Get();
            Vector3 corners[4];
            s->WorldCorners(view.cameraRight, view.cameraUp, corners);
            Vector4 r = sprite->UV();
            // Listed in the order of WorldCorners: bottom-left, bottom-right, top-right, top-left.
            const Vector2 uv[4] = {{r.x, r.y}, {r.z, r.y}, {r.z, r.w}, {r.x, r.w}};
            Color tint = s->color;
            if (const MaterialPropertyBlock* block = s->PropertyBlock()) {
                Vector4 c;
                // A colour in the block multiplies the renderer's colour rather than replacing it.
                if (block->TryGetVector(Shader::ColorId(), c)) tint *= c;
            }
            BillboardBatch& b = batchFor(sprite->texture.Get(), false);
            quad(corners, uv, ToBytes(tint));
            b.vertexCount += 6;
            view.spriteCount++;
        } else {
            auto* p = static_cast<const ParticleSystem*>(item.source);
            const Texture2D* tex = p->texture.Get();
            // A system without a texture is marked particleDot, and the flag is part of the batch
            // test, so dots and textured quads stay in separate batches.
            BillboardBatch& b = batchFor(tex, tex == nullptr);
            static const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const bool local = p->main.simulationSpace == ParticleSimulationSpace::Local;
            const Matrix4& m = p->transform()->localToWorldMatrix();
            for (const Particle& particle : p->Particles()) {
                // Particles simulated in local space follow the object's transform; the others are
                // already in world space.
                Vector3 c = local ? Vector3(m * Vector4(particle.position, 1.0f)) : particle.position;
                // The size is the full side of the square, so each corner lies half of it away
                // along both camera axes.
                float h = 0.5f * p->CurrentSize(particle);
                Vector3 rx = view.cameraRight * h, uy = view.cameraUp * h;
                const Vector3 corners[4] = {c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy};
                quad(corners, uv, ToBytes(p->CurrentColor(particle)));
            }
            // Counts six vertices per particle in one step, which is right as long as
            // particleCount is the length of the list just walked.
            b.vertexCount += static_cast<std::uint32_t>(6 * p->particleCount());
            view.particleCount += p->particleCount();
        }
    }
}

} // namespace Engine
