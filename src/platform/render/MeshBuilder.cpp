/*
 * Generates unit-sized primitives as loose triangles and merges them into one mesh. Each shape
 * method only computes corner points and a rough outward direction; AddTriangle, which AddQuad
 * also uses, settles the winding, applies the transform and stores three new vertices. Transform
 * and colour are applied at the moment a triangle is added, so they must be set before the shape
 * they are meant for. Build then copies the collected arrays into a Mesh.
 */
#include "platform/render/MeshBuilder.h"

#include "platform/render/Mesh.h"
#include "platform/core/TextCompare.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>


namespace Engine {

// `out` is written only when a name matches.
bool ParsePrimitiveShape(std::string_view name, PrimitiveShape& out) {
    struct Entry {
        const char* name;
        PrimitiveShape shape;
    };
    static const Entry table[] = {{"box", PrimitiveShape::Box},       {"cube", PrimitiveShape::Box},
                                  {"sphere", PrimitiveShape::Sphere}, {"cylinder", PrimitiveShape::Cylinder},
                                  {"cone", PrimitiveShape::Cone},     {"capsule", PrimitiveShape::Capsule},
                                  {"plane", PrimitiveShape::Plane},   {"quad", PrimitiveShape::Quad}};
    // Authors write "Box" as often as "box": compare without case.
    for (const Entry& e : table)
        if (EqualsIgnoreCase(name, e.name)) {
            out = e.shape;
            return true;
        }
    return false;
}

void MeshBuilder::SetTransform(const Matrix4& m) {
    transform = m;
    // A negative determinant means the transform flips handedness: scale (-1,1,1) does, (-1,-1,1)
    // does not, since two flips cancel out.
    mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
}

// Drops the geometry only; the transform and colour stay in force for what is added next.
void MeshBuilder::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    uvs.clear();
}

void MeshBuilder::AddTriangle(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& outward,
                              const Vector2& uva, const Vector2& uvb, const Vector2& uvc) {
    Vector3 p[3] = {a, b, c};
    Vector2 t[3] = {uva, uvb, uvc};
    // `outward` needs only to lie on the correct side of the face, not to be its exact normal. The
    // test runs before the transform because `outward` is in local space.
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) {
        std::swap(p[1], p[2]);
        std::swap(t[1], t[2]);
    }
    for (Vector3& v : p) v = Vector3(transform * Vector4(v, 1.0f));
    // Mirroring reverses the winding, so a second swap puts the front outside again. Texture
    // coordinates move along with their corners.
    if (mirrored) {
        std::swap(p[1], p[2]);
        std::swap(t[1], t[2]);
    }
    // Taken from the transformed points, so it stays perpendicular to the face under uneven
    // scaling, which a transformed local normal would not.
    Vector3 n = VectorMath::Normalized(glm::cross(p[1] - p[0], p[2] - p[0]));
    for (int i = 0; i < 3; ++i) {
        positions.push_back(p[i]);
        normals.push_back(n);
        colors.push_back(color);
        uvs.push_back(t[i]);
    }
}

// The corners must run around the outline in either direction, because the quad is split along
// a-c. Texture coordinates cover 0 to 1 from a to c.
void MeshBuilder::AddQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                          const Vector3& outward) {
    AddTriangle(a, b, c, outward, {0, 0}, {1, 0}, {1, 1});
    AddTriangle(a, c, d, outward, {0, 0}, {1, 1}, {0, 1});
}

// Negative counts also take the default. The minimums keep shapes solid: a sphere asked for 2
// segments and 1 ring gets 3 and 2. Box and quad ignore both counts.
void MeshBuilder::AddPrimitive(PrimitiveShape shape, int segments, int rings) {
    switch (shape) {
    case PrimitiveShape::Box: Box(); break;
    case PrimitiveShape::Sphere: Sphere(segments > 0 ? std::max(3, segments) : 8, rings > 0 ? std::max(2, rings) : 6); break;
    case PrimitiveShape::Cylinder: Cylinder(segments > 0 ? std::max(3, segments) : 8); break;
    case PrimitiveShape::Cone: Cone(segments > 0 ? std::max(3, segments) : 8); break;
    case PrimitiveShape::Capsule:
        Capsule(segments > 0 ? std::max(3, segments) : 8, rings > 0 ? std::max(1, rings) : 2);
        break;
    case PrimitiveShape::Plane: Plane(segments > 0 ? segments : 1); break;
    case PrimitiveShape::Quad: Quad(); break;
    }
}

void MeshBuilder::Box() {
    static const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : axes) {
        // Two axes spanning the face.
        Vector3 u = std::fabs(n.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // For the +X face u is +Y, so v is +Z; with the halved axes below, the corners land at
        // (0.5, ±0.5, ±0.5).
        Vector3 v = glm::cross(n, u);
        Vector3 c = n * 0.5f;
        u *= 0.5f;
        v *= 0.5f;
        AddQuad(c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
}

namespace {
// Angle 0 lies on +X and growing angles turn towards +Z.
Vector3 Ring(float radius, float y, float angle) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }
// Serves as the outward direction for slanted faces. That works because these shapes are convex
// and contain the origin, so a face's centre, seen from the origin, lies on its outer side.
Vector3 Centroid(const Vector3& a, const Vector3& b, const Vector3& c) { return (a + b + c) / 3.0f; }
constexpr float TAU = 2.0f * Mathf::PI;
} // namespace

// Ring 0 is the top pole and ring `rings` the bottom one. Each segment adds one triangle at each
// pole and a quad for every band between, so 8 segments and 6 rings make 80 triangles.
void MeshBuilder::Sphere(int segments, int rings) {
    auto point = [&](int ring, int seg) {
        float theta = Mathf::PI * static_cast<float>(ring) / static_cast<float>(rings);
        float phi = TAU * static_cast<float>(seg) / static_cast<float>(segments);
        return Ring(0.5f * std::sin(theta), 0.5f * std::cos(theta), phi);
    };
    const Vector3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
    for (int j = 0; j < segments; ++j) {
        Vector3 a = point(1, j), b = point(1, j + 1);
        AddTriangle(top, a, b, Centroid(top, a, b));
        Vector3 c = point(rings - 1, j), d = point(rings - 1, j + 1);
        AddTriangle(bottom, c, d, Centroid(bottom, c, d));
        // With 2 rings there are no bands: both fans meet at the equator.
        for (int i = 1; i < rings - 1; ++i) {
            Vector3 p0 = point(i, j), p1 = point(i, j + 1), p2 = point(i + 1, j + 1), p3 = point(i + 1, j);
            AddQuad(p0, p1, p2, p3, (p0 + p1 + p2 + p3) * 0.25f);
        }
    }
}

// Four triangles per segment, two for the wall and one for each cap, so 32 by default.
void MeshBuilder::Cylinder(int segments) {
    const Vector3 top(0, 0.5f, 0), bottom(0, -0.5f, 0);
    for (int j = 0; j < segments; ++j) {
        float a0 = TAU * j / segments, a1 = TAU * (j + 1) / segments;
        Vector3 t0 = Ring(0.5f, 0.5f, a0), t1 = Ring(0.5f, 0.5f, a1);
        Vector3 b0 = Ring(0.5f, -0.5f, a0), b1 = Ring(0.5f, -0.5f, a1);
        AddQuad(b0, b1, t1, t0, (b0 + b1 + t0 + t1) * 0.25f);
        // The caps are flat, so a fixed up or down direction is enough.
        AddTriangle(top, t0, t1, Vec3::Up);
        AddTriangle(bottom, b0, b1, Vec3::Down);
    }
}

// Two triangles per segment, one on the slope and one in the base.
void MeshBuilder::Cone(int segments) {
    const Vector3 apex(0, 0.5f, 0), base(0, -0.5f, 0);
    for (int j = 0; j < segments; ++j) {
        float a0 = TAU * j / segments, a1 = TAU * (j + 1) / segments;
        Vector3 b0 = Ring(0.5f, -0.5f, a0), b1 = Ring(0.5f, -0.5f, a1);
        AddTriangle(apex, b0, b1, Centroid(apex, b0, b1));
        AddTriangle(base, b0, b1, Vec3::Down);
    }
}

void MeshBuilder::Capsule(int segments, int rings) {
    // Latitude k of the top cap (0 = pole, rings = equator), mirrored for the bottom cap.
    auto capPoint = [&](int k, int j, float sign) {
        float theta = 0.5f * Mathf::PI * static_cast<float>(k) / static_cast<float>(rings);
        float phi = TAU * static_cast<float>(j) / static_cast<float>(segments);
        // With 2 rings, k = 1 gives a radius of about 0.354 at height 0.854, and k = 2 ends at
        // radius 0.5 and height 0.5.
        return Ring(0.5f * std::sin(theta), sign * (0.5f + 0.5f * std::cos(theta)), phi);
    };
    for (float sign : {1.0f, -1.0f}) {
        Vector3 pole(0, sign, 0);
        for (int j = 0; j < segments; ++j) {
            Vector3 a = capPoint(1, j, sign), b = capPoint(1, j + 1, sign);
            AddTriangle(pole, a, b, Centroid(pole, a, b));
            for (int k = 1; k < rings; ++k) {
                Vector3 p0 = capPoint(k, j, sign), p1 = capPoint(k, j + 1, sign);
                Vector3 p2 = capPoint(k + 1, j + 1, sign), p3 = capPoint(k + 1, j, sign);
                AddQuad(p0, p1, p2, p3, (p0 + p1 + p2 + p3) * 0.25f);
            }
        }
    }
    // The wall joins the two equators at y = ±0.5. It uses the same angles as the caps, so the
    // edges meet.
    for (int j = 0; j < segments; ++j) {
        float a0 = TAU * j / segments, a1 = TAU * (j + 1) / segments;
        Vector3 t0 = Ring(0.5f, 0.5f, a0), t1 = Ring(0.5f, 0.5f, a1);
        Vector3 b0 = Ring(0.5f, -0.5f, a0), b1 = Ring(0.5f, -0.5f, a1);
        AddQuad(b0, b1, t1, t0, (b0 + b1 + t0 + t1) * 0.25f);
    }
}

// Needs at least 1 segment, which AddPrimitive ensures. The result has 2 * segments² triangles,
// and each cell carries the full 0 to 1 texture range, so a texture repeats per cell.
void MeshBuilder::Plane(int segments) {
    float step = 1.0f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < segments; ++j) {
            float x0 = -0.5f + i * step, x1 = x0 + step, z0 = -0.5f + j * step, z1 = z0 + step;
            AddQuad({x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, Vec3::Up);
        }
}

// In the listed order the corners face +Z, so AddTriangle swaps two of them to turn the front to
// -Z.
void MeshBuilder::Quad() { AddQuad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, Vec3::Back); }

// Leaves the builder unchanged, so it can go on adding and build again. Bone arrays are not
// written here; Model::Rebuild resets them itself.
void MeshBuilder::Build(Mesh& mesh) const {
    mesh.vertices = positions;
    mesh.normals = normals;
    mesh.colors = colors;
    mesh.uv = uvs;
    mesh.triangles.resize(positions.size());
    // No vertices are shared, so the index list simply counts up.
    for (size_t i = 0; i < positions.size(); ++i) mesh.triangles[i] = static_cast<int>(i);
    mesh.RecalculateBounds();
    mesh.MarkChanged();
}

// A fresh builder starts with an identity transform and white, so only the shape has to be added.
// The caller owns the mesh.
std::unique_ptr<Mesh> CreatePrimitiveMesh(PrimitiveShape shape, int segments, int rings) {
    MeshBuilder b;
    b.AddPrimitive(shape, segments, rings);
    auto mesh = std::make_unique<Mesh>();
    b.Build(*mesh);
    return mesh;
}

} // namespace Engine
