/*
 * Rasterises the baked poses in plain CPU code into an atlas with a column of cells per view and a
 * row of cells per pose. Bake checks the sizes, then for each cell measures the pose through
 * ViewFrame, records that rectangle in the bounds texture and fills the cell's triangles against a
 * depth buffer. The rectangle has to be complete before the first triangle is drawn, because it
 * defines the mapping from model units to texels.
 */
#include "enemies/ImpostorBaking.h"

#include "platform/render/Mesh.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Framework::ImpostorBaking {

namespace {
constexpr float TAU = 6.28318530718f;
constexpr int MAX_ATLAS = 16384;
constexpr float MIN_EXTENT = 1e-3f; // model units: a cell never collapses to nothing

// Widens [lo, hi] by a texel of the `texels` the cell has across it, so the edge pixels of the
// drawn quad still find the figure's outermost texels.
void AddMargin(float& lo, float& hi, int texels) {
    const float extent = std::max(hi - lo, MIN_EXTENT);
    // Dividing by texels - 2 makes the margin one texel of the widened cell: an extent of 30 over
    // 32 texels gives a margin of 1, and the 32 units then span 32 texels. A flat extent has been
    // raised to MIN_EXTENT, so that toCell does not divide by a zero width.
    const float margin = extent / static_cast<float>(std::max(texels - 2, 1));
    lo -= margin;
    hi = lo + extent + 2.0f * margin;
}

// The viewer's right and the direction towards the viewer of view `direction`, in model space.
struct Axes {
    Engine::Vector3 right, toViewer;
    Axes(int direction, const Settings& s) {
        // With 8 directions, view 2 is a quarter turn: right becomes (0, 0, -1) and toViewer (1,
        // 0, 0).
        const float yaw = TAU * static_cast<float>(direction) / static_cast<float>(std::max(s.directions, 1));
        right = {std::cos(yaw), 0.0f, -std::sin(yaw)};
        toViewer = {std::sin(yaw), 0.0f, std::cos(yaw)};
    }
};
} // namespace

// Both axes have unit length and the views turn only about y, so two dot products and an unchanged
// height give the result in model units, without perspective.
Engine::Vector3 ViewFrame(const Engine::Vector3& p, int direction, const Settings& s) {
    const Axes a(direction, s);
    return {glm::dot(p, a.right), p.y, glm::dot(p, a.toViewer)};
}

bool Bake(const AnimationBaking::BakedTextureSet& set, const Engine::Mesh& mesh, const Settings& s, Atlas& out,
          std::string& error) {
    const int v = set.vertexCount;
    // The records must split into whole poses of v vertices, since the row count and the pose
    // pointers rest on it: 600 records of 200 vertices make 3 rows. Testing v <= 0 first keeps the
    // remainder from dividing by zero.
    if (v != mesh.vertexCount() || v <= 0 || set.records.empty() || set.records.size() % static_cast<size_t>(v) != 0) {
        error = "the impostor mesh does not match the bake (" + std::to_string(mesh.vertexCount()) + " vertices, " +
                std::to_string(v) + " baked)";
        return false;
    }
    const int rows = static_cast<int>(set.records.size() / static_cast<size_t>(v));
    const int w = s.directions * s.cellWidth, h = rows * s.cellHeight;
    // Like the check above, this one comes before `out` is touched, so a refused bake leaves the
    // caller's atlas as it was.
    if (s.directions <= 0 || s.cellWidth <= 0 || s.cellHeight <= 0 || w > MAX_ATLAS || h > MAX_ATLAS) {
        error = "the impostor atlas would be " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    out.cells = std::make_unique<Engine::Texture2D>(w, h, Engine::TextureFormat::RGBAHalf);
    out.colors = std::make_unique<Engine::Texture2D>(w, h, Engine::TextureFormat::RGBA32);
    out.bounds = std::make_unique<Engine::Texture2D>(s.directions, rows, Engine::TextureFormat::RGBAHalf);
    out.cells->SetName(set.name + ".impostorAtlas");
    out.colors->SetName(set.name + ".impostorColor");
    out.bounds->SetName(set.name + ".impostorBounds");
    // Neighbouring texels may belong to another view or pose, or carry the -1 mark for empty, so
    // blending them would give meaningless coordinates.
    out.cells->filterLinear = false;
    out.colors->filterLinear = false;
    out.bounds->filterLinear = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.cells->SetPixelValue(x, y, {-1, -1, 0, 0});

    std::vector<float> depth(static_cast<size_t>(s.cellWidth) * static_cast<size_t>(s.cellHeight));
    // An attribute counts only when it has one entry per vertex; otherwise the texels get the
    // coordinate (0.5, 0.5) or white, and the arrays are not indexed.
    const bool hasUv = mesh.uv.size() == static_cast<size_t>(v);
    const bool hasColor = mesh.colors.size() == static_cast<size_t>(v);
    for (int row = 0; row < rows; ++row) {
        const VertInfo* pose = set.records.data() + static_cast<size_t>(row) * static_cast<size_t>(v);
        for (int d = 0; d < s.directions; ++d) {
            // Depth starts afresh for each cell. Larger is nearer, so the start value lies far
            // behind the figure.
            std::fill(depth.begin(), depth.end(), -1e30f);
            // The silhouette's rectangle seen from this view, which the cell spans.
            Engine::Vector2 lo(1e30f), hi(-1e30f);
            for (int i = 0; i < v; ++i) {
                const Engine::Vector3 f = ViewFrame(pose[i].position, d, s);
                lo = glm::min(lo, Engine::Vector2(f));
                hi = glm::max(hi, Engine::Vector2(f));
            }
            AddMargin(lo.x, hi.x, s.cellWidth);
            AddMargin(lo.y, hi.y, s.cellHeight);
            out.bounds->SetPixelValue(d, row, {lo.x, lo.y, hi.x, hi.y});
            const Axes axes(d, s);
            // Maps a model point to texels within the cell, keeping its depth in z. The x axis is
            // mirrored: with lo.x = -1, hi.x = 3 and 32 texels, a point at 0 lands at 3 / 4 * 32 =
            // 24, and one at hi.x at 0.
            auto toCell = [&](const Engine::Vector3& p) {
                const Engine::Vector3 f = ViewFrame(p, d, s);
                return Engine::Vector3((hi.x - f.x) / (hi.x - lo.x) * static_cast<float>(s.cellWidth),
                                       (f.y - lo.y) / (hi.y - lo.y) * static_cast<float>(s.cellHeight), f.z);
            };
            for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
                const int idx[3] = {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]};
                // An index outside the pose would read beyond its v records, so the whole triangle
                // is left out.
                if (idx[0] >= v || idx[1] >= v || idx[2] >= v || idx[0] < 0 || idx[1] < 0 || idx[2] < 0) continue;
                Engine::Vector3 q[3];
                for (int k = 0; k < 3; ++k) q[k] = toCell(pose[idx[k]].position);
                // Twice the signed area. The sign is kept because the weights below divide by it,
                // which makes them positive inside a triangle of either winding, so back faces are
                // drawn too. Triangles seen edge-on have almost no area and are dropped before
                // that division.
                const float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
                if (std::fabs(area) < 1e-9f) continue;
                // The triangle's box is clamped to the cell, so that nothing is written into a
                // neighbouring one.
                const int x0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].x, q[1].x, q[2].x}))));
                const int x1 = std::min(s.cellWidth - 1, static_cast<int>(std::ceil(std::max({q[0].x, q[1].x, q[2].x}))));
                const int y0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].y, q[1].y, q[2].y}))));
                const int y1 = std::min(s.cellHeight - 1, static_cast<int>(std::ceil(std::max({q[0].y, q[1].y, q[2].y}))));
                for (int py = y0; py <= y1; ++py)
                    for (int px = x0; px <= x1; ++px) {
                        // Tests the texel's centre. The weights add up to 1, and a negative one
                        // means the centre is outside. For corners (0,0), (4,0), (0,4) the area is
                        // 16, and the centre (0.5, 0.5) gets 0.75, 0.125 and 0.125.
                        const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
                        const float b0 = ((q[1].x - cx) * (q[2].y - cy) - (q[2].x - cx) * (q[1].y - cy)) / area;
                        const float b1 = ((q[2].x - cx) * (q[0].y - cy) - (q[0].x - cx) * (q[2].y - cy)) / area;
                        const float b2 = 1.0f - b0 - b1;
                        if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) continue;
                        const float z = b0 * q[0].z + b1 * q[1].z + b2 * q[2].z;
                        float& best = depth[static_cast<size_t>(py) * static_cast<size_t>(s.cellWidth) + static_cast<size_t>(px)];
                        // The nearest surface wins; at equal depth the triangle drawn first stays.
                        if (z <= best) continue;
                        best = z;
                        Engine::Vector3 n = glm::normalize(b0 * pose[idx[0]].normal + b1 * pose[idx[1]].normal +
                                                           b2 * pose[idx[2]].normal);
                        // Only the right and up parts are stored, which loses the sign of the
                        // third, so the normal is turned first to make that part non-negative.
                        if (glm::dot(n, axes.toViewer) < 0.0f) n = -n;
                        Engine::Vector2 uv(0.5f);
                        if (hasUv) uv = b0 * mesh.uv[idx[0]] + b1 * mesh.uv[idx[1]] + b2 * mesh.uv[idx[2]];
                        Engine::Color c = Engine::Colors::White;
                        if (hasColor) c = mesh.colors[idx[0]] * b0 + mesh.colors[idx[1]] * b1 + mesh.colors[idx[2]] * b2;
                        // With cells of 32 by 32, texel (5, 7) of view 2 in row 3 goes to (69,
                        // 103).
                        const int tx = d * s.cellWidth + px, ty = row * s.cellHeight + py;
                        out.cells->SetPixelValue(tx, ty, {uv.x, uv.y, glm::dot(n, axes.right), n.y});
                        out.colors->SetPixelValue(tx, ty, {c.r, c.g, c.b, 1.0f});
                    }
            }
        }
    }
    out.cells->Apply();
    out.colors->Apply();
    out.bounds->Apply();
    return true;
}

} // namespace Framework::ImpostorBaking
