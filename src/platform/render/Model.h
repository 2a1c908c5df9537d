// Model: a mesh described in content as primitives with transforms and colours, merged into one
// flat-shaded low-poly mesh when loaded, e.g. a tree:
//   {"type": "Model", "fields": {"parts": [
//      {"shape": "cylinder", "position": [0, 0.6, 0], "scale": [0.3, 1.2, 0.3], "color": "#9c6b3c", "segments": 6},
//      {"shape": "cone", "position": [0, 1.8, 0], "scale": [1.4, 1.6, 1.4], "color": "#7a8f4a"}]}}
// A Model is a Mesh, so mesh filters and renderers refer to it like any mesh.
//
// For skinned characters each part may name the bone it follows ("bone": "ArmL"); the model then
// carries a bone index per vertex and the bone names in order of first use. A part with a
// "uvRect" [x, y, width, height] gets texture coordinates projected from the front (its own
// x and y, spread over the part's extent) into that rectangle, so parts can map into regions
// of one texture.
#pragma once

#include "platform/render/Mesh.h"

#include <string>
#include <vector>

namespace Engine {

struct ModelPart {
    std::string shape = "box"; // see MeshBuilder.h for the shapes and their unit sizes
    Vector3 position{0};
    Vector3 rotation{0};        // Euler degrees
    Vector3 scale{1};
    std::string color = "#ffffff"; // "#rrggbb" or "#rrggbbaa"
    int segments = 0;           // 0: the shape's default
    int rings = 0;
    std::string bone;           // skinning: the bone the part follows; empty: the first bone
    Vector4 uvRect{0};          // x, y, width, height; zero size keeps the shape's own coordinates

    void Fields(FieldVisitor& f);
};

class Model : public Mesh {
public:
    std::vector<ModelPart> parts;

    // Merges the parts into the mesh arrays. Parts with an unknown shape are skipped and a bad
    // colour reads as white, each with a log line naming the model and the part; false then.
    bool Rebuild();

    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
