// What one camera draws in one frame, in backend-neutral form: the render module fills it
// from the scene (culling, instancing, sorting) and a backend turns it into draw calls. All
// vectors are reused from frame to frame, so a steady scene allocates nothing.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UiDraw.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Material;
class MaterialPropertyBlock;
class Mesh;
class Texture2D;

// Per-instance values of the lit (or a custom) shader; 128 bytes, the layout of the GPU buffer.
struct MeshInstance {
    Matrix4 model{1};
    Color color{1};      // material "_Color" (or the block's) × renderer tint
    Color flashColor{1}; // "_FlashColor"
    Vector4 params0{0};  // x "_Flash", yzw instance floats 0..2 of the shader
    Vector4 params1{0};  // instance floats 3..6
};

// Instances [firstInstance, firstInstance + instanceCount) share shader, material, mesh and
// the textures of `block` (the first instance's property block, or null).
struct MeshBatch {
    int shaderId = 0;
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    const Texture2D* texture = nullptr;          // the block's first texture, part of the batch key
    const MaterialPropertyBlock* block = nullptr;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 0;
};

struct ShadowInstance {
    Vector4 centerRadius{0}; // xyz on the ground, w radius
    Vector4 params{0};       // x darkness 0..1
};

// Alpha-blended quads (sprites, particles) sorted back to front; consecutive quads with the
// same texture form one batch. Vertices are triangles, 6 per quad.
struct BillboardBatch {
    const Texture2D* texture = nullptr; // null with particleDot false: plain colour
    bool particleDot = false;            // the built-in soft dot of untextured particles
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
};

struct ViewLighting {
    Vector3 lightDirection{0, -1, 0}; // direction the light travels, unit length
    Color lightColor{1};              // colour × intensity
    RenderEnvironment environment;    // ambient, fog (already off when the quality level says so)
};

struct RenderView {
    const Camera* camera = nullptr;
    Matrix4 view{1}, projection{1}, viewProjection{1};
    Vector3 cameraPosition{0};
    Vector3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    int pixelX = 0, pixelY = 0, pixelWidth = 0, pixelHeight = 0; // in screen pixels, origin bottom-left
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0};
    ViewLighting lighting;

    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;
    std::vector<ShadowInstance> shadows;
    std::vector<UiVertex> billboardVertices;
    std::vector<BillboardBatch> billboardBatches;
    bool drawWorldUi = false; // the main camera draws world-space UI after its scene
    int spriteCount = 0, particleCount = 0;

    void Reset();
};

// The UI of one frame: the queue and the order of its commands (by sortOrder, stable).
struct UiPass {
    const UiDrawQueue* queue = nullptr;
    std::vector<std::uint32_t> order;
    int screenWidth = 0, screenHeight = 0;
};

// Counters of the last frame, for tests, benchmarks and an on-screen readout.
struct RenderStats {
    int cameras = 0;
    int renderers = 0; // drawn after culling
    int batches = 0;
    int instances = 0;
    int shadows = 0;
    int sprites = 0;
    int particles = 0;
    int uiCommands = 0;
    int drawCalls = 0; // counted by the backend
};

} // namespace Engine
