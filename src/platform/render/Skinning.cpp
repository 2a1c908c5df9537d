// SkinnedMeshRenderer: binding bones and skinning the mesh (rigid, one bone per vertex).
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

#include <glm/gtc/matrix_inverse.hpp>

namespace Engine {

// Everything a skinned renderer keeps between frames. Empty bindPoses means the bones are not
// bound, which DrawnMesh and BakeMesh test before skinning.
struct SkinnedMeshRenderer::SkinState {
    Ref<const Mesh> source;           // the mesh the cache below was made from
    std::uint32_t sourceVersion = 0;
    std::vector<Ref<Transform>> bound; // by bone index
    std::vector<Matrix4> bindPoses;    // bone space ← this object's space, at bind time
    std::vector<Vector4> restTangents;
    std::vector<Matrix4> boneMatrices; // reused per skin
    bool bindFailed = false;           // reported once until rebound
    // Starts at -1 so that the first draw skins even in frame 0.
    int skinnedFrame = -1;
    Mesh drawn;
};

SkinnedMeshRenderer::SkinnedMeshRenderer() : Renderer(RendererKind::SkinnedMesh) {}
// Defined here because destroying the unique_ptr needs the complete SkinState, which the header
// only declares.
SkinnedMeshRenderer::~SkinnedMeshRenderer() = default;

// Requires at least one bone name, so a successful bind of such a mesh leaves bindPoses non-empty.
bool SkinnedMeshRenderer::IsSkinned() const {
    const Mesh* m = sharedMesh.Get();
    return m && !m->boneIndices.empty() && !m->boneNames.empty();
}

void SkinnedMeshRenderer::Awake() {
    // The prefab's authored pose is the bind pose; bones built later in code call Rebind.
    if (IsSkinned()) Bind(false);
}

bool SkinnedMeshRenderer::Rebind() {
    if (skin) skin->bindFailed = false;
    return Bind(true);
}

// Resolves one transform per bone name, then records the bind matrices. It is const because
// DrawnMesh binds on demand; the state it fills is mutable.
bool SkinnedMeshRenderer::Bind(bool report) const {
    const Mesh* m = sharedMesh.Get();
    if (!m) return false;
    if (!skin) skin = std::make_unique<SkinState>();
    SkinState& s = *skin;
    const size_t count = m->boneNames.size();
    s.bound.assign(count, Ref<Transform>());
    const Transform* searchRoot = rootBone ? rootBone.Get() : transform();
    std::string missing;
    for (size_t i = 0; i < count; ++i) {
        // A non-empty bones list is used by index alone: a null entry or one past its end counts
        // as missing, with no search by name.
        Transform* t = i < bones.size() ? bones[i].Get() : nullptr;
        if (!t && bones.empty()) {
            const std::string& name = m->boneNames[i];
            if (searchRoot->gameObject()->GetName() == name) {
                t = const_cast<Transform*>(searchRoot);
            } else {
                searchRoot->gameObject()->Walk(true, [&](const GameObject& g) {
                    if (g.GetName() != name) return true;
                    t = g.transform;
                    return false;
                });
            }
        }
        if (!t) missing += (missing.empty() ? "" : ", ") + m->boneNames[i];
        s.bound[i] = t;
    }
    if (!missing.empty()) {
        if (report) Log::Error("SkinnedMeshRenderer " + gameObject()->GetName() + ": no bone " + missing, this);
        s.bindFailed = true;
        // Clearing the poses marks the renderer as unbound even if an earlier bind had succeeded.
        s.bindPoses.clear();
        return false;
    }
    const Matrix4& self = transform()->localToWorldMatrix();
    s.bindPoses.resize(count);
    // Takes a vertex from this object's space into the bone's space. With the object at x = 2 and
    // the bone at x = 5, unrotated and unscaled, the matrix shifts by 2 - 5 = -3.
    for (size_t i = 0; i < count; ++i) s.bindPoses[i] = glm::inverse(s.bound[i]->localToWorldMatrix()) * self;
    s.bindFailed = false;
    return true;
}

// Writes the current pose to out. The caller must have made sure that the mesh is set and the
// bones are bound, as neither is checked here.
void SkinnedMeshRenderer::Skin(Mesh& out) const {
    const Mesh& m = *sharedMesh.Get();
    SkinState& s = *skin;
    const size_t n = m.vertices.size();
    const bool sourceChanged = s.source.Get() != &m || s.sourceVersion != m.Version();
    if (sourceChanged) {
        s.source = &m;
        s.sourceVersion = m.Version();
        if (m.tangents.size() == n) {
            s.restTangents = m.tangents;
        } else {
            // The source mesh is const, so missing tangents are computed on a temporary copy. This
            // happens once per source mesh and version; later skins only turn the stored rest
            // tangents.
            Mesh temp;
            temp.vertices = m.vertices;
            temp.normals = m.normals;
            temp.uv = m.uv;
            temp.triangles = m.triangles;
            temp.RecalculateTangents();
            s.restTangents = std::move(temp.tangents);
        }
    }
    // The drawn copy keeps the arrays skinning does not change from one skin to the next.
    if (&out != &s.drawn || sourceChanged || out.triangles.size() != m.triangles.size()) {
        out.colors = m.colors;
        out.uv = m.uv;
        out.triangles = m.triangles;
    }
    out.vertices.resize(n);
    out.normals.resize(n);
    out.tangents.resize(n);
    // The vertices are already posed, so the result must not carry bone data that would mark it as
    // a mesh still to be skinned.
    out.boneIndices.clear();
    out.boneNames.clear();

    const Matrix4 toLocal = transform()->worldToLocalMatrix();
    const size_t bonesCount = s.bound.size();
    s.boneMatrices.resize(bonesCount);
    for (size_t b = 0; b < bonesCount; ++b) {
        const Transform* t = s.bound[b].Get();
        // Read from right to left: object to bone at bind time, bone to world now, world back to
        // object. Continuing the bind example, a bone moved to x = 6 gives -3 + 6 - 2 = 1, so its
        // vertices shift by 1. A bone whose reference has become null gives the identity, which
        // leaves its vertices in the bind pose.
        s.boneMatrices[b] = t ? toLocal * t->localToWorldMatrix() * s.bindPoses[b] : Matrix4(1);
    }
    for (size_t i = 0; i < n; ++i) {
        int b = m.boneIndices[i];
        // A bone index outside the bound range falls back to bone 0.
        const Matrix4& k = s.boneMatrices[static_cast<size_t>(b >= 0 && static_cast<size_t>(b) < bonesCount ? b : 0)];
        out.vertices[i] = Vector3(k * Vector4(m.vertices[i], 1.0f));
        const glm::mat3 r(k);
        Vector3 nrm = i < m.normals.size() ? m.normals[i] : Vec3::Up;
        // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
        // Tangents lie in the surface, so they take the plain matrix, and their w passes through
        // unchanged.
        out.normals[i] = VectorMath::Normalized(glm::inverseTranspose(r) * nrm);
        const Vector4& t = s.restTangents[i];
        out.tangents[i] = Vector4(VectorMath::Normalized(r * Vector3(t)), t.w);
    }
    out.RecalculateBounds();
    out.MarkChanged();
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    const Mesh* m = sharedMesh.Get();
    if (!m) {
        out.Clear();
        return;
    }
    // Existing bind poses are reused and binding is tried only without them. A rigid part, or a
    // mesh whose bones can't be bound, is copied unposed instead.
    if (!IsSkinned() || !((skin && !skin->bindPoses.empty()) || Bind(true))) {
        out.vertices = m->vertices;
        out.normals = m->normals;
        out.colors = m->colors;
        out.uv = m->uv;
        out.triangles = m->triangles;
        out.tangents = m->tangents;
        if (out.tangents.size() != out.vertices.size()) out.RecalculateTangents();
        out.RecalculateBounds();
        out.MarkChanged();
        return;
    }
    Skin(out);
}

// Returns the source mesh itself when there is nothing to skin or binding fails, else the
// renderer's own posed copy. That copy belongs to the skin state and is overwritten by the next
// skin.
const Mesh* SkinnedMeshRenderer::DrawnMesh() const {
    const Mesh* m = sharedMesh.Get();
    if (!m || !IsSkinned()) return m;
    if (!skin || skin->bindPoses.empty()) {
        // Avoids repeating the bone search on every draw after a failed bind.
        if (skin && skin->bindFailed) return m;
        if (!Bind(true)) return m; // logged once: bindFailed holds until Rebind
    }
    const World* w = world();
    const int frame = w ? w->time.frameCount : 0;
    // Several cameras or bounds queries in one frame share one skin; a new mesh version forces
    // another within the same frame. Without a world the frame counts as 0, so the first pose is
    // kept until the version changes.
    if (skin->skinnedFrame != frame || skin->sourceVersion != m->Version()) {
        Skin(skin->drawn);
        skin->skinnedFrame = frame;
    }
    return &skin->drawn;
}

} // namespace Engine
