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
} // namespace

Engine::Vector2 OctEncode(const Engine::Vector3& n) {
    const float l1 = std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z);
    if (l1 <= 0.0f) return {0, 0};
    Engine::Vector2 p(n.x / l1, n.y / l1);
    if (n.z < 0.0f) {
        const Engine::Vector2 folded((1.0f - std::fabs(p.y)) * (p.x >= 0.0f ? 1.0f : -1.0f),
                                     (1.0f - std::fabs(p.x)) * (p.y >= 0.0f ? 1.0f : -1.0f));
        p = folded;
    }
    return p;
}

Engine::Vector3 Project(const Engine::Vector3& p, int direction, const Settings& s) {
    const float yaw = TAU * static_cast<float>(direction) / static_cast<float>(std::max(s.directions, 1));
    const Engine::Vector3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    const Engine::Vector3 toViewer(std::sin(yaw), 0.0f, std::cos(yaw));
    // The quad faces view 0 turned half a turn, so its texture's u runs against the viewer's right.
    const float u = (s.width * 0.5f - glm::dot(p, right)) / s.width;
    const float v = p.y / s.height;
    return {u * static_cast<float>(s.cellWidth), v * static_cast<float>(s.cellHeight), glm::dot(p, toViewer)};
}

bool Bake(const AnimationBaking::BakedTextureSet& set, const Engine::Mesh& mesh, const Settings& s, Atlas& out,
          std::string& error) {
    const int v = set.vertexCount;
    if (v != mesh.vertexCount() || v <= 0 || set.records.empty() || set.records.size() % static_cast<size_t>(v) != 0) {
        error = "the impostor mesh does not match the bake (" + std::to_string(mesh.vertexCount()) + " vertices, " +
                std::to_string(v) + " baked)";
        return false;
    }
    const int rows = static_cast<int>(set.records.size() / static_cast<size_t>(v));
    const int w = s.directions * s.cellWidth, h = rows * s.cellHeight;
    if (s.directions <= 0 || s.cellWidth <= 0 || s.cellHeight <= 0 || w > MAX_ATLAS || h > MAX_ATLAS) {
        error = "the impostor atlas would be " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    out.cells = std::make_unique<Engine::Texture2D>(w, h, Engine::TextureFormat::RGBAHalf);
    out.colors = std::make_unique<Engine::Texture2D>(w, h, Engine::TextureFormat::RGBA32);
    out.cells->SetName(set.name + ".impostorAtlas");
    out.colors->SetName(set.name + ".impostorColor");
    out.cells->filterLinear = false;
    out.colors->filterLinear = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.cells->SetPixelValue(x, y, {-1, -1, 0, 0});

    std::vector<float> depth(static_cast<size_t>(s.cellWidth) * static_cast<size_t>(s.cellHeight));
    const bool hasUv = mesh.uv.size() == static_cast<size_t>(v);
    const bool hasColor = mesh.colors.size() == static_cast<size_t>(v);
    for (int row = 0; row < rows; ++row) {
        const VertInfo* pose = set.records.data() + static_cast<size_t>(row) * static_cast<size_t>(v);
        for (int d = 0; d < s.directions; ++d) {
            std::fill(depth.begin(), depth.end(), -1e30f);
            for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
                const int idx[3] = {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]};
                if (idx[0] >= v || idx[1] >= v || idx[2] >= v || idx[0] < 0 || idx[1] < 0 || idx[2] < 0) continue;
                Engine::Vector3 q[3];
                for (int k = 0; k < 3; ++k) q[k] = Project(pose[idx[k]].position, d, s);
                const float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[2].x - q[0].x) * (q[1].y - q[0].y);
                if (std::fabs(area) < 1e-9f) continue;
                const int x0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].x, q[1].x, q[2].x}))));
                const int x1 = std::min(s.cellWidth - 1, static_cast<int>(std::ceil(std::max({q[0].x, q[1].x, q[2].x}))));
                const int y0 = std::max(0, static_cast<int>(std::floor(std::min({q[0].y, q[1].y, q[2].y}))));
                const int y1 = std::min(s.cellHeight - 1, static_cast<int>(std::ceil(std::max({q[0].y, q[1].y, q[2].y}))));
                for (int py = y0; py <= y1; ++py)
                    for (int px = x0; px <= x1; ++px) {
                        const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
                        const float b0 = ((q[1].x - cx) * (q[2].y - cy) - (q[2].x - cx) * (q[1].y - cy)) / area;
                        const float b1 = ((q[2].x - cx) * (q[0].y - cy) - (q[0].x - cx) * (q[2].y - cy)) / area;
                        const float b2 = 1.0f - b0 - b1;
                        if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) continue;
                        const float z = b0 * q[0].z + b1 * q[1].z + b2 * q[2].z;
                        float& best = depth[static_cast<size_t>(py) * static_cast<size_t>(s.cellWidth) + static_cast<size_t>(px)];
                        if (z <= best) continue;
                        best = z;
                        const Engine::Vector3 n = glm::normalize(b0 * pose[idx[0]].normal + b1 * pose[idx[1]].normal +
                                                                 b2 * pose[idx[2]].normal);
                        const Engine::Vector2 oct = OctEncode(n);
                        Engine::Vector2 uv(0.5f);
                        if (hasUv) uv = b0 * mesh.uv[idx[0]] + b1 * mesh.uv[idx[1]] + b2 * mesh.uv[idx[2]];
                        Engine::Color c = Engine::Colors::White;
                        if (hasColor) c = mesh.colors[idx[0]] * b0 + mesh.colors[idx[1]] * b1 + mesh.colors[idx[2]] * b2;
                        const int tx = d * s.cellWidth + px, ty = row * s.cellHeight + py;
                        out.cells->SetPixelValue(tx, ty, {uv.x, uv.y, oct.x, oct.y});
                        out.colors->SetPixelValue(tx, ty, {c.r, c.g, c.b, 1.0f});
                    }
            }
        }
    }
    out.cells->Apply();
    out.colors->Apply();
    return true;
}

} // namespace Framework::ImpostorBaking
