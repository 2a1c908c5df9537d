// The renderer's backend interface: the render module hands it each frame's views and UI.
// Backends: gl/ (OpenGL 3.3 core) and null/ (draws nothing: headless runs and tests).
#pragma once

#include "platform/render/RenderView.h"

#include <memory>
#include <string>

namespace Engine {

struct FrameSettings {
    int width = 0, height = 0; // drawable size in pixels (the world's screen)
    int antiAliasing = 0;      // MSAA samples, 0 or 1 for none
};

class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;
    virtual const char* name() const = 0;
    // False for the null backend: the module then skips building views.
    virtual bool drawsFrames() const = 0;

    virtual void BeginFrame(const FrameSettings& settings) = 0;
    // One camera. `worldUi` is set for the camera that draws world-space UI after its scene.
    virtual void DrawView(const RenderView& view, const UiPass* worldUi) = 0;
    // Screen-space UI over everything.
    virtual void DrawOverlay(const UiPass& ui) = 0;
    virtual void EndFrame(RenderStats& stats) = 0;
    // Waits until the GPU has finished the frame (timing: an offscreen swap can skip work).
    virtual void Finish() {}

    // Writes the last drawn frame (the back buffer) to a PNG; false with a log line.
    virtual bool Screenshot(const std::string& path) = 0;
};

std::unique_ptr<IRenderBackend> CreateNullRenderBackend();

} // namespace Engine
