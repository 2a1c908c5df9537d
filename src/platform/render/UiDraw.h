// The hand-over between the UI toolkit and the renderer: each frame the UI appends textured
// triangle lists to the world's UiDrawQueue, and the renderer draws and clears them.
// Neither side knows the other.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/World.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Texture2D;

struct UiVertex {
    Vector3 position; // overlay: screen pixels (origin bottom-left, y up); world space: world units
    Vector2 uv;
    Color32 color;
};

struct UiDrawCommand {
    std::uint32_t firstVertex = 0; // into UiDrawQueue::vertices; triangles, 3 vertices each
    std::uint32_t vertexCount = 0;
    const Texture2D* texture = nullptr; // null: plain colour
    bool worldSpace = false;            // drawn with the main camera, depth-tested, after the scene
    bool clip = false;                  // scissor to clipRect (screen pixels)
    Rect clipRect;
    int sortOrder = 0;                  // canvases with a higher order draw later
};

class UiDrawQueue : public WorldModule {
public:
    explicit UiDrawQueue(World&) {}
    std::vector<UiVertex> vertices;
    std::vector<UiDrawCommand> commands;

    // Appends a quad (two triangles) to the current command, starting a new command when the
    // texture or the mode changes.
    void AddQuad(const Vector3 corners[4], const Vector2 uvs[4], Color32 color, const Texture2D* texture,
                 bool worldSpace, int sortOrder, const Rect* clip = nullptr);
    void Clear() {
        vertices.clear();
        commands.clear();
    }
};

} // namespace Engine
