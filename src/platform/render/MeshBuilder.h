// Builds flat-shaded, vertex-coloured low-poly meshes: primitives of unit size placed with a
// transform and a colour, merged into one mesh. Every triangle gets its own three vertices
// carrying the face normal, so shading is faceted whatever the renderer does.
//
// Primitive sizes (before the transform), all centred on the origin:
//   box      1 × 1 × 1
//   sphere   diameter 1; `segments` around (default 8), `rings` from pole to pole (default 6)
//   cylinder diameter 1, height 1 along Y, capped; `segments` around (default 8)
//   cone     base diameter 1 at y = -0.5, apex at y = +0.5; `segments` (default 8)
//   capsule  diameter 1, height 2 along Y; `segments` (default 8), `rings` per cap (default 2)
//   plane    1 × 1 in XZ facing +Y; `segments` subdivisions per side (default 1)
//   quad     1 × 1 in XY facing -Z (towards a camera looking along +Z)
#pragma once

#include "platform/core/Math.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

class Mesh;

enum class PrimitiveShape { Box, Sphere, Cylinder, Cone, Capsule, Plane, Quad };

// "box" (or "cube"), "sphere", "cylinder", "cone", "capsule", "plane", "quad"; false otherwise.
bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& out);

class MeshBuilder {
public:
    void SetTransform(const Matrix4& m);
    void SetColor(const Color& c) { color = c; }

    // One triangle in the current transform's local space; its vertices are reordered so that
    // its front faces along `outward` (local space), then it is transformed (mirroring
    // transforms keep the front outside).
    void AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward,
                     const Vector2& uva = {}, const Vector2& uvb = {}, const Vector2& uvc = {});
    // Two triangles a-b-c and a-c-d.
    void AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& outward);
    // segments/rings of 0 take the shape's default; too small values are raised to the minimum.
    void AddPrimitive(PrimitiveShape shape, int segments = 0, int rings = 0);

    int triangleCount() const { return static_cast<int>(positions.size() / 3); }
    void Clear();
    // Replaces the mesh's geometry with what was built (bounds included) and marks it changed.
    void Build(Mesh& mesh) const;

private:
    void Box();
    void Sphere(int segments, int rings);
    void Cylinder(int segments);
    void Cone(int segments);
    void Capsule(int segments, int rings);
    void Plane(int segments);
    void Quad();

    Matrix4 transform{1};
    bool mirrored = false;
    Color color{1};
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector2> uvs;
};

// A mesh of one white primitive of unit size.
std::unique_ptr<Mesh> CreatePrimitiveMesh(PrimitiveShape shape, int segments = 0, int rings = 0);

} // namespace Engine
