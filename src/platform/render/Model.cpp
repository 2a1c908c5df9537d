/*
 * Assembles a mesh from a list of primitive parts, each with its own placement, colour, bone and
 * texture rectangle. Rebuild first merges all parts through one MeshBuilder and notes which
 * vertices each produced. Later passes use those ranges to assign bones and texture coordinates,
 * so they must run after Build has filled the arrays.
 */
#include "platform/render/Model.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace Engine {

void ModelPart::Fields(FieldVisitor& f) {
    f("shape", shape);
    f("position", position);
    f("rotation", rotation);
    f("scale", scale);
    f("color", color);
    f("segments", segments);
    f("rings", rings);
    f("bone", bone);
    f("uvRect", uvRect);
}

// A faulty part does not stop the build: an unknown shape is left out, a bad colour becomes white.
// False reports that at least one part had such a problem.
bool Model::Rebuild() {
    const std::string& label = AssetPath().empty() ? GetName() : AssetPath();
    bool ok = true;
    MeshBuilder builder;
    // Vertex range and transform of each built part, for the bone and texture passes.
    struct Built {
        // Index into `parts`, needed because skipped parts make the two lists differ in position.
        size_t part;
        int first, count;
        Matrix4 m;
    };
    std::vector<Built> built;
    for (size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& p = parts[i];
        std::string where = "Model " + label + ": part " + std::to_string(i) + ": ";
        PrimitiveShape shape;
        if (!ParsePrimitiveShape(p.shape, shape)) {
            Log::Error(where + "unknown shape \"" + p.shape + "\"", this);
            ok = false;
            continue;
        }
        Color c = Colors::White;
        if (!ParseHexColor(p.color.c_str(), c)) {
            Log::Error(where + "bad colour \"" + p.color + "\" (expected #rrggbb or #rrggbbaa)", this);
            ok = false;
            c = Colors::White;
        }
        // Applies scale first, then rotation, then position: without rotation, x = 0.5 with scale
        // 2 and position 3 ends at 4.
        Matrix4 m = glm::translate(Matrix4(1), p.position) * glm::mat4_cast(Rotation::Euler(p.rotation)) *
                    glm::scale(Matrix4(1), p.scale);
        builder.SetTransform(m);
        builder.SetColor(c);
        // Three vertices per triangle make this the next vertex index: after a 12-triangle box the
        // next part starts at 36.
        int first = builder.triangleCount() * 3;
        builder.AddPrimitive(shape, p.segments, p.rings);
        built.push_back({i, first, builder.triangleCount() * 3 - first, m});
    }
    builder.Build(*this);

    // Bones in order of first use; parts without one follow the first bone.
    boneNames.clear();
    boneIndices.clear();
    const bool skinned = std::any_of(parts.begin(), parts.end(), [](const ModelPart& p) { return !p.bone.empty(); });
    if (skinned) {
        boneIndices.assign(vertices.size(), 0);
        for (const Built& b : built) {
            const std::string& name = parts[b.part].bone;
            if (name.empty()) continue;
            auto it = std::find(boneNames.begin(), boneNames.end(), name);
            // Computed before push_back, which may invalidate `it`. For a new name it equals the
            // list's size, the slot the name then takes: "hip", "arm", "hip" gives 0, 1, 0.
            int index = static_cast<int>(it - boneNames.begin());
            if (it == boneNames.end()) boneNames.push_back(name);
            std::fill(boneIndices.begin() + b.first, boneIndices.begin() + b.first + b.count, index);
        }
    }

    // Front projection into each part's texture rectangle.
    for (const Built& b : built) {
        const Vector4& r = parts[b.part].uvRect;
        // Without a rectangle of positive size the part keeps the coordinates from the builder.
        if (r.z <= 0.0f || r.w <= 0.0f) continue;
        // Back in the part's own space the projection ignores its placement. Dropping z gives
        // front and back the same picture.
        const Matrix4 inverse = glm::inverse(b.m);
        Vector2 lo(1e30f), hi(-1e30f);
        for (int v = b.first; v < b.first + b.count; ++v) {
            Vector2 local = Vector2(inverse * Vector4(vertices[static_cast<size_t>(v)], 1.0f));
            lo = glm::min(lo, local);
            hi = glm::max(hi, local);
        }
        // The lower limit prevents a division by zero for shapes flat in x or y, such as a plane.
        const Vector2 size = glm::max(hi - lo, Vector2(1e-6f));
        for (int v = b.first; v < b.first + b.count; ++v) {
            Vector2 t = (Vector2(inverse * Vector4(vertices[static_cast<size_t>(v)], 1.0f)) - lo) / size;
            // For rectangle (0.5, 0, 0.5, 1), t = (0.5, 1) becomes (0.75, 1).
            uv[static_cast<size_t>(v)] = Vector2(r.x, r.y) + t * Vector2(r.z, r.w);
        }
    }
    return ok;
}

void Model::Fields(FieldVisitor& f) {
    Mesh::Fields(f);
    f("parts", parts);
    // Runs last because it needs the loaded parts, and replaces the geometry read by Mesh::Fields.
    if (f.IsLoading()) Rebuild();
}

} // namespace Engine
