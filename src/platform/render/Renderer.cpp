/*
 * Holds what the renderer kinds share: which material applies, the per-renderer property block,
 * membership of the render module and world bounds. An own material, once made, takes precedence
 * over the shared list until a shared one is set again. The mesh kinds get their bounds by passing
 * the local box of whatever DrawnMesh() returns through TransformBounds.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderModule.h"

#include <cmath>

namespace Engine {

// ---- Renderer ------------------------------------------------------------------------------
Renderer::Renderer(RendererKind kind) : rendererKind(kind) {}
Renderer::~Renderer() = default;

Material* Renderer::sharedMaterial() const {
    if (ownMaterial) return ownMaterial.get();
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].Get();
}

// Dropping the own copy lets the new shared material show through; pointers obtained earlier from
// material() dangle after this.
void Renderer::SetSharedMaterial(Material* m) {
    ownMaterial.reset();
    if (sharedMaterials.empty())
        sharedMaterials.emplace_back(m);
    else
        sharedMaterials[0] = m;
}

// Copies the shared material as it is at the first call, so later changes to the shared one don't
// reach the copy. Without a shared material the copy is a default Material. The renderer owns the
// result.
Material* Renderer::material() {
    if (!ownMaterial) {
        auto copy = std::make_unique<Material>();
        Material* shared = sharedMaterials.empty() ? nullptr : sharedMaterials[0].Get();
        if (shared) {
            copy->CopyFrom(*shared);
            copy->SetName(shared->GetName() + " (Instance)");
        }
        ownMaterial = std::move(copy);
    }
    return ownMaterial.get();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& b) {
    block = b;
    hasBlock = !block.isEmpty();
}

// The other values in the block stay as they are. The flag must be set too, because
// PropertyBlock() returns null while it is false.
void Renderer::SetPropertyBlockFloat(int id, float value) {
    block.SetFloat(id, value);
    hasBlock = true;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    if (hasBlock)
        out = block;
    else
        out.Clear();
}

void Renderer::OnEnable() {
    if (World* w = world()) w->Module<RenderModule>().Add(this);
}

void Renderer::OnDisable() {
    if (World* w = world())
        if (auto* m = w->GetModule<RenderModule>()) m->Remove(this);
}

void Renderer::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("materials", sharedMaterials);
    f("color", color);
    f("castShadows", castShadows);
    f("sortingOrder", sortingOrder);
}

Bounds TransformBounds(const Bounds& local, const Matrix4& m) {
    Bounds out;
    out.center = Vector3(m * Vector4(local.center, 1.0f));
    Vector3 e = local.extents;
    // Absolute matrix entries add up the reach of each local axis along world axis r, so the box
    // can't shrink through negative terms. Extents (1, 1, 1) turned 45 degrees about Y give about
    // (1.41, 1, 1.41).
    for (int r = 0; r < 3; ++r)
        out.extents[r] = std::fabs(m[0][r]) * e.x + std::fabs(m[1][r]) * e.y + std::fabs(m[2][r]) * e.z;
    return out;
}

// ---- MeshFilter ----------------------------------------------------------------------------
void MeshFilter::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("mesh", sharedMesh);
}

// ---- MeshRenderer --------------------------------------------------------------------------
const Mesh* MeshRenderer::DrawnMesh() const {
    // The filter is looked up once and then kept; while none is found, each call searches again.
    if (!filter) filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.Get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = DrawnMesh();
    if (!m) return Bounds{transform()->position(), Vector3(0)};
    return TransformBounds(m->bounds, transform()->localToWorldMatrix());
}

// ---- SkinnedMeshRenderer (skinning itself in Skinning.cpp) ----------------------------------
Bounds SkinnedMeshRenderer::bounds() const {
    // For a skinned mesh this may run the skinning, so the box fits the current pose and not the
    // bind pose.
    const Mesh* m = DrawnMesh();
    if (!m) return Bounds{transform()->position(), Vector3(0)};
    return TransformBounds(m->bounds, transform()->localToWorldMatrix());
}

void SkinnedMeshRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("sharedMesh", sharedMesh);
    f("rootBone", rootBone);
    f("bones", bones);
}

} // namespace Engine
