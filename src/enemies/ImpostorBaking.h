// The far level of detail of a baked crowd: camera-facing impostors drawn from the same bake.
// For each of `directions` views around the figure (view 0 from its front, then turning about
// its up axis as the crowd impostor shader does) and each baked row, the pose of that row is
// rasterised orthographically into one cell of two atlases:
//   cells:  surface texture coordinates (x, y) and the normal in the view's frame (z along the
//           viewer's right, w up; the part towards the viewer is sqrt(1 − z² − w²), normals
//           facing away turned round as the mesh shader does); x = −1 where the figure is not
//           (half-float RGBA)
//   colour: the vertex colour the mesh has there (RGBA8)
// Each cell spans the pose's own silhouette seen from that view (plus a texel of margin), so
// the quad the shader draws covers little more than the figure whatever the pose, a fall
// included; `bounds` holds that rectangle per cell (texel (direction, row)): x the viewer's
// right at the cell's u = 1, y the bottom, z the right at u = 0, w the top, in model units.
// The cell's u runs against the viewer's right, as on the quad mesh turned to face view 0.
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
};

struct Atlas {
    std::unique_ptr<Engine::Texture2D> cells, colors, bounds;
};

// False with `error` when the set and the mesh don't belong together or the atlas would be too big.
bool Bake(const AnimationBaking::BakedTextureSet& set, const Engine::Mesh& mesh, const Settings& settings,
          Atlas& out, std::string& error);

// Model-space point `p` seen from view `direction`: along the viewer's right, up, and towards the
// viewer (larger is nearer).
Engine::Vector3 ViewFrame(const Engine::Vector3& p, int direction, const Settings& settings);

} // namespace Framework::ImpostorBaking
