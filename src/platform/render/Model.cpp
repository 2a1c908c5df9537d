#include "platform/render/Model.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine {

void ModelPart::Fields(FieldVisitor& f) {
    f("shape", shape);
    f("position", position);
    f("rotation", rotation);
    f("scale", scale);
    f("color", color);
    f("segments", segments);
    f("rings", rings);
}

bool Model::Rebuild() {
    const std::string& label = AssetPath().empty() ? GetName() : AssetPath();
    bool ok = true;
    MeshBuilder builder;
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
        Matrix4 m = glm::translate(Matrix4(1), p.position) * glm::mat4_cast(Rotation::Euler(p.rotation)) *
                    glm::scale(Matrix4(1), p.scale);
        builder.SetTransform(m);
        builder.SetColor(c);
        builder.AddPrimitive(shape, p.segments, p.rings);
    }
    builder.Build(*this);
    return ok;
}

void Model::Fields(FieldVisitor& f) {
    Mesh::Fields(f);
    f("parts", parts);
    if (f.IsLoading()) Rebuild();
}

} // namespace Engine
