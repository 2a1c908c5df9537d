// Mesh: triangle geometry with per-vertex positions, normals, colours and texture coordinates,
// optional tangents, and for skinning the bone each vertex follows (rigid skinning: one bone
// per vertex, by index into boneNames; see SkinnedMeshRenderer).
// Triangles are index triples, clockwise when seen from the front (the face normal is
// cross(b - a, c - a)). Renderers upload a mesh lazily and again when its version changes.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Mesh : public Asset {
public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals; // empty or one per vertex
    std::vector<Color> colors;    // empty (white) or one per vertex
    std::vector<Vector2> uv;      // empty or one per vertex
    std::vector<Vector4> tangents; // empty or one per vertex: xyz along +u, w = ±1 handedness
    std::vector<int> triangles;   // 3 indices per triangle
    std::vector<int> boneIndices; // empty or one per vertex, into boneNames
    std::vector<std::string> boneNames;
    Bounds bounds;                // local bounds of the vertices

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    void Clear();
    void RecalculateBounds();
    // Gives every vertex the normal of (one of) its triangles: right for flat-shaded meshes
    // whose triangles do not share vertices.
    void RecalculateFlatNormals();
    // Tangents along the direction of growing u (Gram-Schmidt against the normal); where the
    // texture coordinates give no direction, any unit vector perpendicular to the normal.
    void RecalculateTangents();
    // False (with a log line naming the mesh) when indices or attribute counts are out of range.
    bool Validate() const;

    // Call after editing the arrays so renderers upload them again.
    void MarkChanged() { ++version; }
    std::uint32_t Version() const { return version; }

    void Fields(FieldVisitor& f) override;

private:
    std::uint32_t version = 1;
};

} // namespace Engine
