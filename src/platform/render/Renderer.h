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
    // One float of the block set in place: the same as GetPropertyBlock, SetFloat and
    // SetPropertyBlock, without copying the block (per-frame drivers of whole crowds use it).
    void SetPropertyBlockFloat(int id, float value);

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

// A mesh drawn in this object's space. Without bone indices in the mesh it is a rigid part,
// drawn like a MeshRenderer; swapping `sharedMesh` swaps what is drawn.
//
// Skinning (a mesh with bone indices, see Mesh.h): every vertex follows its bone rigidly. The
// bones are `bones` by the mesh's bone index, or when that list is empty the transforms named
// like the mesh's bones below `rootBone` (else below this object). The bind pose is the pose
// of the bones relative to this object when they are bound: at Awake (the prefab as authored)
// or at Rebind(); the mesh's vertices are given in that pose. The skinned pose is computed at
// most once per frame, when something draws or measures the renderer (see SkinnedMeshCache).
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer();
    ~SkinnedMeshRenderer() override;
    Ref<Mesh> sharedMesh;
    Ref<Transform> rootBone;
    std::vector<Ref<Transform>> bones;

    bool IsSkinned() const;
    // Binds the bones as they are now (their pose becomes the bind pose); false (logged) when
    // a bone is missing.
    bool Rebind();
    // The pose drawn now, in this object's local space: positions, normals and tangents moved
    // by the bones; colours, texture coordinates and triangles as in the mesh. A rigid part
    // gives a copy of its mesh.
    void BakeMesh(Mesh& out);

    Bounds bounds() const override;
    const Mesh* DrawnMesh() const override;
    void Fields(FieldVisitor& f) override;

protected:
    void Awake() override;

private:
    struct SkinState;
    bool Bind(bool report) const;
    void Skin(Mesh& out) const;
    mutable std::unique_ptr<SkinState> skin;
};

} // namespace Engine
