#include "platform/render/Mesh.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"

#include <glm/geometric.hpp>

namespace Engine {

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    triangles.clear();
    bounds = {};
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateFlatNormals() {
    normals.assign(vertices.size(), Vec3::Up);
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int ia = triangles[t], ib = triangles[t + 1], ic = triangles[t + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount() || ib >= vertexCount() || ic >= vertexCount()) continue;
        Vector3 n = VectorMath::Normalized(glm::cross(vertices[ib] - vertices[ia], vertices[ic] - vertices[ia]));
        normals[ia] = normals[ib] = normals[ic] = n;
    }
    MarkChanged();
}

bool Mesh::Validate() const {
    auto fail = [&](const std::string& what) {
        Log::Error("Mesh " + (AssetPath().empty() ? GetName() : AssetPath()) + ": " + what, this);
        return false;
    };
    if (triangles.size() % 3 != 0) return fail("triangle index count is not a multiple of 3");
    for (int i : triangles)
        if (i < 0 || i >= vertexCount()) return fail("triangle index " + std::to_string(i) + " out of range");
    if (!normals.empty() && normals.size() != vertices.size()) return fail("normal count differs from vertex count");
    if (!colors.empty() && colors.size() != vertices.size()) return fail("colour count differs from vertex count");
    if (!uv.empty() && uv.size() != vertices.size()) return fail("uv count differs from vertex count");
    return true;
}

void Mesh::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("vertices", vertices);
    f("normals", normals);
    f("colors", colors);
    f("uv", uv);
    f("triangles", triangles);
    if (f.IsLoading()) {
        if (!Validate()) Clear();
        RecalculateBounds();
        if (normals.empty() && !vertices.empty()) RecalculateFlatNormals();
        MarkChanged();
    }
}

} // namespace Engine
