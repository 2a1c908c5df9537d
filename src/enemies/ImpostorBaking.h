// The far level of detail of a baked crowd: camera-facing impostors drawn from the same bake.
// For each of `directions` views around the figure (view 0 from its front, then turning about
// its up axis as the crowd impostor shader does) and each baked row, the pose of that row is
// rasterised orthographically into one cell of two atlases:
//   cells:  surface texture coordinates (x, y) and the octahedral model-space normal (z, w);
//           x = −1 where the figure is not (half-float RGBA)
//   colour: the vertex colour the mesh has there (RGBA8)
// A cell spans the impostor quad: `width` across centred on the figure, `height` up from its
// feet: a Quad part of that size turned half a turn (to face view 0), standing on the ground.
#pragma once

#include "enemies/AnimationTextureBaking.h"

#include <memory>
#include <string>

namespace Engine {
class Mesh;
class Texture2D;
} // namespace Engine

namespace Framework::ImpostorBaking {

struct Settings {
    int directions = 8;
    int cellWidth = 32, cellHeight = 32; // texels
    // World units of the quad: a standing or running figure with its arms out, not more, since
    // every covered pixel costs the software rasteriser (a fall reaching past it is cut off;
    // falls play near the camera, on the full mesh).
    float width = 2.0f, height = 2.0f;
};

struct Atlas {
    std::unique_ptr<Engine::Texture2D> cells, colors;
};

// False with `error` when the set and the mesh don't belong together or the atlas would be too big.
bool Bake(const AnimationBaking::BakedTextureSet& set, const Engine::Mesh& mesh, const Settings& settings,
          Atlas& out, std::string& error);

// Texel coordinates within a cell of model-space point `p` seen from view `direction`, and its
// depth towards the viewer (larger is nearer).
Engine::Vector3 Project(const Engine::Vector3& p, int direction, const Settings& settings);

// Octahedral encoding of a unit normal into [−1, 1]², as the impostor shader decodes it.
Engine::Vector2 OctEncode(const Engine::Vector3& n);

} // namespace Framework::ImpostorBaking
