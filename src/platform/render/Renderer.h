// Renderers: components that put something of their object on screen. The render module keeps
// a list of the enabled ones (they join in OnEnable and leave in OnDisable), culls them per
// camera by layer and bounds, and instances those that share a mesh and a material.
//
// Sections: Renderer · MeshFilter · MeshRenderer · SkinnedMeshRenderer
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace Engine {

enum class RendererKind : unsigned char { Mesh, SkinnedMesh, Sprite };

class Renderer : public Component {
public:
    explicit Renderer(RendererKind kind);
    ~Renderer() override;

    RendererKind kind() const { return rendererKind; }

    // Only the first material is drawn: meshes have one sub-mesh.
    std::vector<Ref<Material>> sharedMaterials;
    Color color{1};           // tint multiplied into the material's and the block's colour
    bool castShadows = false; // a blob shadow on the ground under it
    int sortingOrder = 0;     // sprites: higher orders draw later

    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* material);
    // This renderer's own copy of its material, made on first use (it no longer instances
    // with renderers of the shared material).
    Material* material();

    // Per-renderer shader values; an empty block removes them.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    bool HasPropertyBlock() const { return hasBlock; }
    const MaterialPropertyBlock* PropertyBlock() const { return hasBlock ? &block : nullptr; }

    // World-space bounds of what it draws.
    virtual Bounds bounds() const = 0;
    // The mesh drawn (null for sprites or when none is set).
    virtual const Mesh* DrawnMesh() const { return nullptr; }

    void Fields(FieldVisitor& f) override;

    int renderSlot = -1; // index in the render module's list; owned by the module

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RendererKind rendererKind;
    MaterialPropertyBlock block;
    bool hasBlock = false;
    std::unique_ptr<Material> ownMaterial;
};

// World bounds of local bounds under a transform matrix (the box around the transformed box).
Bounds TransformBounds(const Bounds& local, const Matrix4& m);

class MeshFilter : public Component {
public:
    Ref<Mesh> sharedMesh;
    Mesh* mesh() const { return sharedMesh.Get(); }
    void SetMesh(Mesh* m) { sharedMesh = m; }
    void Fields(FieldVisitor& f) override;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(RendererKind::Mesh) {}
    Bounds bounds() const override;
    const Mesh* DrawnMesh() const override;

private:
    mutable Ref<MeshFilter> filter;
};

// A rigid part with its own mesh: drawn like a MeshRenderer, without skinning. Swapping
// `sharedMesh` swaps what is drawn.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() : Renderer(RendererKind::SkinnedMesh) {}
    Ref<Mesh> sharedMesh;
    Bounds bounds() const override;
    const Mesh* DrawnMesh() const override { return sharedMesh.Get(); }
    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
