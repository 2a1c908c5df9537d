/*
 * Derives bounds, normals and tangents from a mesh's vertex and index arrays, checks those arrays
 * and loads them. Loading runs Validate first and empties a mesh that fails, so the later steps
 * work on consistent arrays. Changes reach the renderers through the version counter, which
 * MarkChanged raises.
 */
#include "platform/render/Mesh.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace Engine {

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    colors.clear();
    uv.clear();
    tangents.clear();
    triangles.clear();
    boneIndices.clear();
    boneNames.clear();
    bounds = {};
    MarkChanged();
}

// Does not raise the version; callers that changed the vertices do that themselves.
void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starts from a real vertex, not from zero, so a mesh away from the origin is not stretched to
    // include it. With x running from 2 to 6, the centre is 4 and the extent 2.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateFlatNormals() {
    // Up remains the normal of vertices that no valid triangle uses.
    normals.assign(vertices.size(), Vec3::Up);
    // Written as t + 2 < size so that an incomplete last triple is ignored and an empty array
    // cannot wrap the unsigned size.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int ia = triangles[t], ib = triangles[t + 1], ic = triangles[t + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount() || ib >= vertexCount() || ic >= vertexCount()) continue;
        Vector3 n = VectorMath::Normalized(glm::cross(vertices[ib] - vertices[ia], vertices[ic] - vertices[ia]));
        // Overwrites instead of averaging: a vertex shared by several triangles keeps the normal
        // of the last one.
        normals[ia] = normals[ib] = normals[ic] = n;
    }
    MarkChanged();
}

void Mesh::RecalculateTangents() {
    const size_t n = vertices.size();
    std::vector<Vector3> tan(n, Vector3(0)), bit(n, Vector3(0));
    if (uv.size() == n) {
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            int ia = triangles[t], ib = triangles[t + 1], ic = triangles[t + 2];
            if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount() || ib >= vertexCount() || ic >= vertexCount())
                continue;
            Vector3 e1 = vertices[ib] - vertices[ia], e2 = vertices[ic] - vertices[ia];
            Vector2 d1 = uv[ib] - uv[ia], d2 = uv[ic] - uv[ia];
            // Solves e1 = d1.x * T + d1.y * B and the same for e2. With e1 = (2,0,0), e2 =
            // (0,2,0), d1 = (1,0) and d2 = (0,1), det is 1, sdir is (2,0,0) and tdir is (0,2,0).
            float det = d1.x * d2.y - d2.x * d1.y;
            // A triangle with no area in texture space has no direction to offer and would divide
            // by almost zero.
            if (std::fabs(det) < 1e-12f) continue;
            float r = 1.0f / det;
            Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r, tdir = (e2 * d1.x - e1 * d2.x) * r;
            for (int i : {ia, ib, ic}) {
                // Sums over all triangles of a vertex, so shared vertices get a blended direction.
                tan[static_cast<size_t>(i)] += sdir;
                bit[static_cast<size_t>(i)] += tdir;
            }
        }
    }
    tangents.assign(n, Vector4(1, 0, 0, 1));
    for (size_t i = 0; i < n; ++i) {
        Vector3 nrm = i < normals.size() ? normals[i] : Vec3::Up;
        // Removes the part along the normal. If the uv count did not match, the sum is still zero
        // and the fallback below applies.
        Vector3 t = tan[i] - nrm * glm::dot(nrm, tan[i]);
        if (glm::dot(t, t) < 1e-12f) {
            // No usable texture direction: any perpendicular.
            t = std::fabs(nrm.x) < 0.9f ? glm::cross(nrm, Vector3(1, 0, 0)) : glm::cross(nrm, Vector3(0, 1, 0));
            // Turns the vector back towards the chosen axis, flattened onto the surface: an up
            // normal gives (1,0,0). The 0.9 test avoids an axis nearly parallel to the normal,
            // whose cross product would vanish.
            t = glm::cross(t, nrm);
        }
        t = VectorMath::Normalized(t);
        // The sign makes cross(normal, tangent) * w follow growing v; mirrored texture coordinates
        // give -1.
        float w = glm::dot(glm::cross(nrm, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = Vector4(t, w);
    }
    MarkChanged();
}

// Stops at the first problem, so only one is logged per call. Empty optional arrays pass.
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
    if (!tangents.empty() && tangents.size() != vertices.size()) return fail("tangent count differs from vertex count");
    if (!boneIndices.empty()) {
        if (boneIndices.size() != vertices.size()) return fail("bone index count differs from vertex count");
        for (int b : boneIndices)
            if (b < 0 || b >= static_cast<int>(boneNames.size()))
                return fail("bone index " + std::to_string(b) + " out of range (" + std::to_string(boneNames.size()) +
                            " bone names)");
    }
    return true;
}

void Mesh::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("vertices", vertices);
    f("normals", normals);
    f("colors", colors);
    f("uv", uv);
    f("triangles", triangles);
    f("boneIndices", boneIndices);
    f("boneNames", boneNames);
    if (f.IsLoading()) {
        // One bad index or count empties the whole mesh. This must come before the bounds and
        // normals, which then see either valid arrays or none.
        if (!Validate()) Clear();
        RecalculateBounds();
        if (normals.empty() && !vertices.empty()) RecalculateFlatNormals();
        MarkChanged();
    }
}

} // namespace Engine
